#pragma once
// Joins a menu screen to its kit links: the selection screens' Facebook buttons to Social, the
// main menu's and level selection's interstitial to Adverts. The menu base calls these at the
// set-up steps where the kit's listeners are registered.

#include "menus/Adverts.h"
#include "menus/MenuScreen.h"
#include "menus/Social.h"

namespace menus {

/// Makes `screen` (one with the panel's Facebook buttons) the Facebook listener, with its share-reward alert and button picture.
social::SocialLink* attachSocial(MenuScreen& screen);
/// The interstitial set-up step of `screen`: starts the service, caches for "Default" and makes the screen the Chartboost listener.
adverts::AdvertLink* attachAdverts(MenuScreen& screen);

}  // namespace menus
