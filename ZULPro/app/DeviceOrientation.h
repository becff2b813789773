#pragma once
// The headless device turned as a user turns the phone.

// The screen's long side across, the status bar in landscape and the key window filling the turned
// screen: the conference screen is shown in landscape only.
void turnToLandscape();
// Back upright: the long side down and the status bar in portrait.
void turnToPortrait();
