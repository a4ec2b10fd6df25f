// The cross-promotion panel: a strip of the maker's other games at the top of the start screen.
//
// Made once at start-up (moregame::create(800, 600)), it sends one GET to the promotion server:
// "http://<promoHost>/gamead/adnew0113.asp?OsType=<OsType>&code=<store code>". The text reply
// "list#rating#offset#adId" carries the game list and two remote settings: the button offset,
// stored as "Ad_y" and applied at once, and the banner identifier, stored as "Ad_ID" for the next
// launch. The list "names|codes|icons" (three runs of equal length) becomes one tile per game:
// its name in a text field "gametxt<i>" and an ImageLoader that shows its icon and opens the
// game's store page when pressed.
//
// What comes from the network is checked before use: only a whole 2xx reply of at most
// kMaxReplyBytes counts. Of a reply that holds a "#", the offset is stored and applied, 0 when its
// field is missing, empty or not a number, and the identifier is stored, as no value when its
// field is missing; an offset that would put the buttons off the stage, or an identifier that is
// not well formed (white space around it not counted), is refused and leaves the stored one as it
// was. A list that is not whole triples shows no strip; the strip shows only the games that fit
// across the stage, each name cut to kMaxNameChars characters, the icons together within
// kMaxIconsBytes decoded; codes and icon names are percent-encoded into the addresses they go
// into.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/movie_clip.h"

class moregame : public platform::MovieClip {
public:
    static constexpr std::size_t kMaxReplyBytes = 64 * 1024;
    // Width of one game's tile in the strip.
    static constexpr double kTileWidth = 80;
    // Longest name shown, in characters: the 76-unit box shows about a dozen, and laying out a
    // name this short takes next to nothing.
    static constexpr std::size_t kMaxNameChars = 32;
    // Decoded bytes that the icons of the strip may keep together (ten tiles of 144 x 144 px
    // need 0.8 MB).
    static constexpr std::size_t kMaxIconsBytes = 4 << 20;

    // Makes the panel for a stage of w x h and sends the request at once.
    static std::shared_ptr<moregame> create(double w, double h);

    std::string AdUrl;
    std::string Ad_List;
    std::vector<std::string> txtArray;
    double stage_Width = 0;
    double stage_Height = 0;

    // The reply's text arrived (the request's load-complete handler).
    void completeHandler(const std::string& reply);

    // The request address for the current settings.
    static std::string requestUrl();
    // The icon address of an icon identifier.
    static std::string iconUrl(const std::string& iconId);
    // A game's name as its tile shows it: valid UTF-8, longer names cut to kMaxNameChars
    // characters on a character boundary, the last of them an ellipsis.
    static std::string shownName(const std::string& name);

private:
    void LoadList();
    void FillSquare(double w, double h);
    void LoadTxt(const std::string& name, const std::string& text, double x);
};
