// A block of fixed text in a bitmap font (tag "textbox"), broken into lines
// at blanks so that each line fits the window's width, the lines drawn top
// to bottom a fixed distance apart, each aligned on its own to the left,
// the right or the centre of the window. The lines are laid out once, when
// the window is built.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oru/core/ptr.h"
#include "oru/gui/drawable_window.h"

class TiXmlElement;

namespace render {
class IFont;
class TextMesh;
}

namespace gui {

class TextBox : public DrawableWindow
{
public:
    explicit TextBox(const TiXmlElement* element);
    ~TextBox() override;

    static Window* Create(const TiXmlElement* element);
    static void Register();

    void Draw() override;

    const std::string& GetText() const { return text; }
    float GetLineSpacing() const { return line_spacing; }
    // The text of each line, trailing blank included, top line first.
    const std::vector<std::string>& GetLineTexts() const { return line_texts; }
    const std::vector<core::ptr<render::TextMesh>>& GetLines() const { return lines; }

private:
    void Load(const TiXmlElement* element);
    // Word wrap at the window's width; one mesh per line.
    void Layout();
    void CloseLine(const std::string& line);
    // Where the line starts from the left edge under the alignment.
    float LineOffset(const std::string& line) const;

    core::ptr<render::IFont> font;
    // 0 left, 1 right, 2 centre; the meshes are built at the font's size.
    int32_t align = 0;
    float size = 0;
    float line_spacing = 30.0f;
    std::string text;
    std::vector<core::ptr<render::TextMesh>> lines;
    std::vector<std::string> line_texts;
    std::vector<float> line_offsets;
};

} // namespace gui
