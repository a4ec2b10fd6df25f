/*
 * Binds each link clip's child button by the name its subclass gives, adds a click listener from
 * the frame 1 script, and on a click opens the subclass's address in a new browser window. The
 * clips and the rate button are registered under their symbol names.
 */
#include "app/fla/LinkButtons.h"

#include "app/Gocombtn.h"
#include "app/settings.h"
#include "platform/services/url.h"

namespace _fla {

void LinkButtonClip::bindChildren() { bind(button_, buttonName()); }

void LinkButtonClip::onConstruct() { addFrameScript(0, [this] { frame1(); }); }

void LinkButtonClip::frame1() {
    // With no bound child button the clip gets no listener and does nothing.
    if (button_)
        button_->addEventListener(platform::event_type::CLICK,
                                  platform::EventListener::method(this, &LinkButtonClip::linkHandler));
}

void LinkButtonClip::linkHandler(platform::MouseEvent&) { platform::navigateToURL(address(), "_blank"); }

// Read from the current settings at each click, so changed settings apply without rebuilding the
// clip.
std::string EL_183_9435_202::address() const { return app::Settings::current().social1Url; }
std::string TWW_199::address() const { return app::Settings::current().social2Url; }
std::string wqererqwrew_43::address() const { return app::Settings::current().webSiteUrl; }
std::string wqrerwqre_19::address() const { return app::Settings::current().webSiteUrl; }

void registerLinkButtons(platform::ClassRegistry& classes) {
    classes.add<EL_183_9435_202>("_fla::EL_183_9435_202", {"logo_btn"});
    classes.add<TWW_199>("_fla::TWW_199", {"logo_btn"});
    classes.add<wqererqwrew_43>("_fla::wqererqwrew_43", {"logo_btn"});
    classes.add<wqrerwqre_19>("_fla::wqrerwqre_19", {"zerraButton"});
    // Registered under a bare name, with no _fla:: prefix.
    classes.add<Gocombtn>("Gocombtn");
}

}  // namespace _fla
