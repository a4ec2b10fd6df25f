/*
 * A button clip whose children ignore the mouse, so every click on it opens the store's rating
 * page.
 */
#include "app/Gocombtn.h"

#include "app/Rate_Box.h"

void Gocombtn::onConstruct() {
    setButtonMode(true);
    setMouseChildren(false);
    addEventListener(platform::event_type::CLICK, platform::EventListener::method(this, &Gocombtn::ongocombtn));
}

void Gocombtn::ongocombtn(platform::MouseEvent&) { Rate_Box::showRating(); }
