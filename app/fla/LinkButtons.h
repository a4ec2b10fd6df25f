// The link buttons: each clip's frame 1 makes a tap on its child button open one of the maker's
// addresses (settings) in the browser. The rate button (Gocombtn) is registered with them.
#pragma once

#include <memory>
#include <string>

#include "platform/core/class_registry.h"
#include "platform/core/movie_clip.h"

namespace _fla {

// What the four link clips share: the child button of a name, and the address it opens.
class LinkButtonClip : public platform::MovieClip {
public:
    void bindChildren() override;
    void onConstruct() override;
    void linkHandler(platform::MouseEvent& e);

protected:
    virtual const char* buttonName() const { return "logo_btn"; }
    // Read when the button is tapped.
    virtual std::string address() const = 0;

private:
    void frame1();
    std::shared_ptr<platform::InteractiveObject> button_;  // a simple button in the artwork
};

// The maker's page on the first social network.
class EL_183_9435_202 : public LinkButtonClip {
    std::string address() const override;
};

// The maker's page on the second social network.
class TWW_199 : public LinkButtonClip {
    std::string address() const override;
};

// The maker's web site.
class wqererqwrew_43 : public LinkButtonClip {
    std::string address() const override;
};

// The maker's web site, from the studio's badge.
class wqrerwqre_19 : public LinkButtonClip {
    const char* buttonName() const override { return "zerraButton"; }
    std::string address() const override;
};

// Registers the four link clips and the rate button.
void registerLinkButtons(platform::ClassRegistry& classes);

}  // namespace _fla
