/*
 * Shows one of several tiles, chosen by matching the text form of the bound context value against
 * the "key" attributes of its "image" children. Load fills the map and selects once. Each value
 * change selects again, and Draw stretches the chosen tile over the rectangle.
 */
#include "oru/gui/widgets/image_box.h"

#include <tinyxml.h>

#include "oru/core/singleton.h"
#include "oru/gui/window_factory.h"
#include "oru/render/i_render.h"
#include "oru/render/tile.h"

namespace gui {

ImageBox::ImageBox(const TiXmlElement* element) : DrawableWindow(element), core::Context::Link(element)
{
    Load(element);
}

ImageBox::~ImageBox()
{
    selected.reset();
    images.clear();
}

Window* ImageBox::Create(const TiXmlElement* element)
{
    return new ImageBox(element);
}

void ImageBox::Register()
{
    core::Singleton<WindowFactory>::Instance()->Register("imagebox", &ImageBox::Create);
}

void ImageBox::Load(const TiXmlElement* element)
{
    for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (child->ValueStr() != "image")
            continue;
        // An image without a key is kept under the empty key: an unbound
        // box shows it.
        const char* key = child->Attribute("key");
        // A repeated key keeps the last child's tile, because the map entry is overwritten.
        images[key != nullptr ? key : ""] = core::ptr<render::Tile>(new render::Tile(child));
    }
    Select();
}

void ImageBox::OnValueChanged()
{
    Select();
}

void ImageBox::Select()
{
    // Refresh is called before the value is read. A value with no matching key leaves the
    // previously selected tile in place.
    Refresh();
    auto found = images.find(GetValue().ToString());
    if (found != images.end())
        selected = found->second;
}

void ImageBox::Draw()
{
    if (!BeginDraw())
        return;
    // Nothing is drawn until some key has matched at least once.
    if (selected && renderer != nullptr)
        renderer->DrawTile(rect, *selected);
    EndDraw();
}

} // namespace gui
