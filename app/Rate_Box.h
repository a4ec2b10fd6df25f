// The rate button's action: opens the app's review page in the store (the iOS 7 product page,
// the review page of older and newer iOS, or the Android store's page).
#pragma once

class Rate_Box {
public:
    static void showRating();
};
