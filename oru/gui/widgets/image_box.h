// A set of pictures, each under a key text, showing the one whose key
// equals the text form of one data-context value (tag "imagebox"). A value
// that matches no key keeps the picture shown before.
#pragma once

#include <map>
#include <string>

#include "oru/core/context.h"
#include "oru/core/ptr.h"
#include "oru/gui/drawable_window.h"

class TiXmlElement;

namespace render {
class Tile;
}

namespace gui {

class ImageBox : public DrawableWindow, public core::Context::Link
{
public:
    explicit ImageBox(const TiXmlElement* element);
    ~ImageBox() override;

    static Window* Create(const TiXmlElement* element);
    static void Register();

    void Draw() override;
    // Every setting of the bound name selects again.
    void Notify() override { OnValueChanged(); }
    void OnValueChanged();

    const core::ptr<render::Tile>& GetSelected() const { return selected; }
    const std::map<std::string, core::ptr<render::Tile>>& GetImages() const { return images; }

private:
    void Load(const TiXmlElement* element);
    void Select();

    std::map<std::string, core::ptr<render::Tile>> images;
    core::ptr<render::Tile> selected;
};

} // namespace gui
