// The game's own controls, registered by gui::RegisterWidgets after the
// framework's widgets: each Register adds the kind's tags to the window
// factory with its creator.
#pragma once

#include "oru/gui/widgets/board_edit.h"       // "boardedit", "board_edit"
#include "oru/gui/widgets/dmesh.h"            // "dmesh"
#include "oru/gui/widgets/effect_holder.h"    // "effect"
#include "oru/gui/widgets/image_box.h"        // "imagebox"
#include "oru/gui/widgets/number.h"           // "number"
#include "oru/gui/widgets/powerup_button.h"   // "powerup_button", "powerupbutton"
#include "oru/gui/widgets/progress_button.h"  // "progress_button"
#include "oru/gui/widgets/spin_box.h"         // "spinbox"
#include "oru/gui/widgets/text_box.h"         // "textbox"
