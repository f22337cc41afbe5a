// The process-wide texture cache: a texture name from the data files gives
// one shared texture, whoever asks for it.
//
//   core::ptr<render::ITexture> t =
//       core::Singleton<render::TextureManager>::Instance()->Get("data/gfx/ball.png");
//   // A picture with one to fall back on: a missing one is not told.
//   textures->Get("data/gfx/backgrounds/minibacks/reef.png", core::FileNeed::kOptional);
//
// Changing screens empties it (Clear) and then lets the renderer collect
// the page space nobody holds any more.
#pragma once

#include <string>

#include "oru/core/ptr.h"
#include "oru/core/resource_cache.h"
#include "oru/core/singleton.h"

namespace render {

class ITexture;

class TextureManager : public core::ResourceCache<ITexture>
{
public:
    TextureManager() = default;

    // One texture, through the translation table, the loader and the
    // renderer, without looking at the cache.
    core::ptr<ITexture> Load(const std::string& name, core::FileNeed need) override;
    // Every name of the list (io::NameList: one a line) joins the
    // never-keep list; a missing file adds none, a damaged one none and is
    // reported.
    void LoadExceptions(const std::string& fileName);
    // Writes "txstat.txt": one line per cached texture and the byte total.
    void DumpStats();
};

}  // namespace render
