// Registration of the widget kinds whose windows are built elsewhere. Each
// Register adds the kind's tags to the window factory with its creator; a
// kind whose window is not built yet registers nothing, so its tags stay
// unknown and create no window.
#pragma once

namespace gui {

// "effect"
class EffectHolder { public: static void Register(); };
// "imagebox"
class ImageBox { public: static void Register(); };
// "number"
class Number { public: static void Register(); };
// "dmesh"
class DMesh { public: static void Register(); };
// "textbox"
class TextBox { public: static void Register(); };
// "boardedit", "board_edit"
class BoardEdit { public: static void Register(); };
// "spinbox"
class SpinBox { public: static void Register(); };
// "progress_button"
class ProgressButton { public: static void Register(); };
// "powerup_button", "powerupbutton"
class PowerupButton { public: static void Register(); };

} // namespace gui
