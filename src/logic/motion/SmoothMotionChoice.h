#pragma once

// "Плавное движение" as the user left it, kept in the user's settings as
// playback/smooth_motion. The window's menu and `kinetra-cli play` read the same entry.
namespace smooth_motion_choice {

// On when the choice was never made: the sketch ignores the speed in a line, so only
// smooth motion makes the speed sliders and the commands' speeds move the arm as they say.
bool kept();
void keep(bool on);

} // namespace smooth_motion_choice
