#include "oru/gui/other_widgets.h"

namespace gui {

// These windows are not built yet; their tags join the factory with them.
void EffectHolder::Register() {}
void ImageBox::Register() {}
void Number::Register() {}
void DMesh::Register() {}
void TextBox::Register() {}
void BoardEdit::Register() {}
void SpinBox::Register() {}
void ProgressButton::Register() {}
void PowerupButton::Register() {}

} // namespace gui
