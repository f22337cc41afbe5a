#include "mz/screens/level_preview.h"

#include <string>

#include "mz/screens/game.h"
#include "oru/core/property.h"
#include "oru/core/singleton.h"
#include "oru/gui/window_factory.h"
#include "oru/math/matrix.h"
#include "oru/render/i_render.h"
#include "oru/render/i_texture.h"
#include "oru/render/render.h"
#include "oru/render/texture_manager.h"
#include "settings/level.h"
#include "settings/level_set.h"

namespace mz {

namespace {

const char* const kMiniBackgrounds = "data/gfx/backgrounds/minibacks/";
const char* const kDefaultMiniBackground = "data/gfx/backgrounds/minibacks/01_01.png";

} // namespace

LevelPreview::LevelPreview(const TiXmlElement* element)
    // The board of the playing field, as a preview: it never touches the
    // player's power-ups, commands or the data context.
    : gui::DrawableWindow(element), board(Game::kBoardWidth, Game::kBoardHeight, true), view(rect, &board, true)
{
    // The board places its balls by the cell size, as the playing field's
    // does; left unset, its one step would put them at no sensible place.
    board.cellWidth = (rect.right - rect.left) / float(Game::kBoardWidth);
    board.cellHeight = (rect.bottom - rect.top) / float(Game::kBoardHeight);
    AddProperty("level_id", new core::Property<LevelPreview>(this, &LevelPreview::GetLevelId,
                                                              &LevelPreview::SetLevelId));
    board.effectsDisabled = true;
}

LevelPreview::~LevelPreview()
{
    miniBackground.reset();
}

void LevelPreview::RegisterType()
{
    core::Singleton<gui::WindowFactory>::Instance()->Register("level_preview", &LevelPreview::Create);
}

gui::Window* LevelPreview::Create(const TiXmlElement* element)
{
    return new LevelPreview(element);
}

void LevelPreview::SetLevelId(const Value& value)
{
    core::ptr<Level> level = core::Singleton<LevelSet>::Instance()->GetLevel(value.AsUInt32());
    if (!level)
        return;
    board.SetLevel(level);
    board.Update();
    board.Pause();
    view.Reset();
    render::TextureManager* textures = core::Singleton<render::TextureManager>::Instance();
    miniBackground = textures->Get(kMiniBackgrounds + level->Get("background").ToString() + ".png",
                                  core::FileNeed::kOptional);
    if (!miniBackground)
        miniBackground = textures->Get(kDefaultMiniBackground);
}

Value LevelPreview::GetLevelId()
{
    return Value(std::string("opa"));
}

void LevelPreview::Update()
{
    view.Update();
}

void LevelPreview::Draw()
{
    render::IRender* renderer = core::Singleton<render::Render>::Instance()->GetImplementation();
    if (renderer == nullptr)
        return;
    if (miniBackground) {
        renderer->PushWorld();
        renderer->MultiplyWorld(math::Matrix::Translation(-4.0f, 3.0f, 0.0f));
        renderer->DrawTexture(rect, math::Color(1.0f, 1.0f, 1.0f, 1.0f), miniBackground.get(),
                              math::Rect(0.0f, 0.0f, 1.0f, 1.0f));
        renderer->PopWorld();
    }
    // The view draws in board-local coordinates; the window puts the board
    // at its corner, as the playing field does.
    renderer->PushWorld();
    renderer->MultiplyWorld(math::Matrix::Translation(rect.left, rect.top, 0.0f));
    view.Draw();
    renderer->PopWorld();
}

} // namespace mz
