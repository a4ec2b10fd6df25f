#include "app/moregame.h"

#include <glib.h>

#include <algorithm>
#include <cmath>

#include "app/ImageLoader.h"
#include "app/gameconfig.h"
#include "app/settings.h"
#include "platform/core/escape_controls.h"
#include "platform/core/runtime.h"
#include "platform/http/http_client.h"

namespace {

std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// The offset field as a whole number: read as a number (white space around it ignored) and
// truncated toward zero; an empty, missing or non-numeric field gives 0. None when the offset
// would put the buttons off the stage.
std::optional<int32_t> readOffset(const std::string& field) {
    double d = platform::Value(field).toNumber();
    if (std::isnan(d)) d = 0;
    d = std::trunc(d);
    if (!gameconfig::usableAdY(d)) return std::nullopt;
    return static_cast<int32_t>(d);
}

std::string trimmed(const std::string& text) {
    const char* space = " \t\r\n\v\f";
    size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

std::string moregame::shownName(const std::string& name) {
    // Bytes that are not UTF-8 become U+FFFD, which the text layout takes without complaint.
    gchar* valid = g_utf8_make_valid(name.data(), static_cast<gssize>(name.size()));
    std::string shown = valid;
    if (g_utf8_strlen(valid, -1) > static_cast<glong>(kMaxNameChars))
        shown = std::string(valid, g_utf8_offset_to_pointer(valid, kMaxNameChars - 1)) + "\u2026";
    g_free(valid);
    return shown;
}

std::string moregame::requestUrl() {
    const std::string& code = gameconfig::OsType == "IOS" ? gameconfig::appcodestr : gameconfig::playcodestr;
    return "http://" + app::Settings::current().promoHost + "/gamead/adnew0113.asp?OsType=" +
           platform::http::percentEncode(gameconfig::OsType) + "&code=" + platform::http::percentEncode(code);
}

std::string moregame::iconUrl(const std::string& iconId) {
    return "http://" + app::Settings::current().promoHost + "/ico/" + platform::http::percentEncode(iconId) + ".png";
}

std::shared_ptr<moregame> moregame::create(double w, double h) {
    auto panel = platform::DisplayObject::make<moregame>();
    panel->stage_Width = w;
    panel->stage_Height = h;
    panel->AdUrl = requestUrl();
    auto http = platform::http::HttpClient::current();
    if (!http) {
        platform::trace("Unable to load URL: no HTTP service");
        return panel;
    }
    std::weak_ptr<moregame> weak = panel;
    platform::http::RequestOptions options;
    options.maxBytes = kMaxReplyBytes;
    http->get(
        panel->AdUrl,
        [weak](const platform::http::Response& r) {
            auto self = weak.lock();
            if (!self) return;
            // A failed request changes nothing: the strip stays empty, the stored values stay.
            if (!r.ok) {
                platform::trace("promotion list not loaded: " + r.error);
                return;
            }
            self->completeHandler(r.body);
        },
        options);
    return panel;
}

void moregame::completeHandler(const std::string& reply) {
    platform::trace(platform::escapeControls(reply));
    if (reply.find('#') == std::string::npos) return;
    std::vector<std::string> fields = splitAt(reply, '#');
    Ad_List = fields[0];
    // Field 1, the rating setting, is not used. A missing field 2 is an offset of 0, and a missing
    // field 3 is stored as no value: the next launch then keeps the built-in identifier. A value
    // that fails its check (an offset that would put the buttons off the stage, an identifier
    // that is not well formed) is refused, and the stored one stays.
    std::optional<int32_t> offset = readOffset(fields.size() > 2 ? fields[2] : "");
    if (!offset) platform::trace("promotion reply: the offset would put the buttons off the stage; the stored one stays");
    std::optional<platform::Value> adId = platform::Value(nullptr);
    if (fields.size() > 3) {
        // A server file that ends with a line break is the common case: white space around the
        // identifier is not part of it.
        std::string id = trimmed(fields[3]);
        if (gameconfig::wellFormedAdId(id)) adId = platform::Value(id);
        else {
            adId.reset();
            platform::trace("promotion reply: the ad identifier is not well formed; the stored one stays");
        }
    }
    auto& store = gameconfig::shareobjstatic;
    if (store && (offset || adId)) {
        if (offset) store->set("Ad_y", platform::Value(static_cast<double>(*offset)));
        if (adId) store->set("Ad_ID", *adId);
        store->flush();
    }
    if (offset) gameconfig::Ad_y = *offset;
    platform::trace(std::to_string(gameconfig::Ad_y) + "====" + gameconfig::Ad_ID);
    LoadList();
}

void moregame::LoadList() {
    if (Ad_List.find('|') == std::string::npos) return;
    txtArray = splitAt(Ad_List, '|');
    // Names, codes and icons come in three runs of equal length; any other count would pair a
    // name with another game's store page, so such a list shows no strip.
    if (txtArray.size() % 3 != 0) {
        platform::trace("promotion list: " + std::to_string(txtArray.size()) + " entries are not whole triples; no strip");
        return;
    }
    const size_t games = txtArray.size() / 3;
    // Only the tiles that fit across the stage are made: their names laid out, their icons fetched.
    const size_t n = std::min(games, static_cast<size_t>(stage_Width / kTileWidth));
    if (n < games) platform::trace("promotion list: " + std::to_string(games) + " games; the strip shows the first " + std::to_string(n));
    FillSquare(kTileWidth * n, 100);
    auto budget = std::make_shared<IconBudget>(kMaxIconsBytes);
    for (size_t i = 0; i < n; ++i) {
        LoadTxt("gametxt" + std::to_string(i), shownName(txtArray[i]), kTileWidth * i + 2);
        addChild(ImageLoader::create(72, 72, kTileWidth * i + 4, 4, iconUrl(txtArray[2 * games + i]), txtArray[games + i],
                                     budget));
    }
    setY(0);
    // On tablet screens the strip is scaled by the stage-to-screen ratios (the panel measures
    // 80n x 100 here: the icons have not arrived yet).
    const auto& settings = app::Settings::current();
    const double resX = settings.screenResolutionX, resY = settings.screenResolutionY;
    if (resY == 2048 || resY == 1024 || resX == 2048 || resX == 1024) {
        setWidth(kTileWidth * n * (stage_Width / resY));
        setHeight(stage_Height / resX * 100);
    }
    setX((stage_Width - width()) / 2);
}

void moregame::FillSquare(double w, double h) {
    auto square = platform::DisplayObject::make<platform::Sprite>();
    auto& g = square->graphics();
    g.beginFill(0x000000, 1);
    g.drawRoundRect(0, 0, w, h, 15, 15);
    g.endFill();
    square->setAlpha(0.3);
    addChild(square);
}

void moregame::LoadTxt(const std::string& name, const std::string& text, double x) {
    auto field = platform::DisplayObject::make<platform::TextField>();
    field->setName(name);
    field->setBoxSize(76, 16);
    field->setX(x);
    field->setY(80);
    field->setTextColor(0xFFFFFF);
    field->setText(text);
    addChild(field);
}
