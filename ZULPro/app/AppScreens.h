#pragma once

// Hands the root board the screens of the app's other screen families: the login board, the
// first boards of the tabs and the chat screen. Called once before the app launches.
class AppScreens {
public:
    static void install();
};
