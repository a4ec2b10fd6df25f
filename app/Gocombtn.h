// The rate button: a tap opens the app's review page (Rate_Box::showRating).
#pragma once

#include "platform/core/movie_clip.h"

class Gocombtn : public platform::MovieClip {
public:
    void onConstruct() override;

private:
    void ongocombtn(platform::MouseEvent& e);
};
