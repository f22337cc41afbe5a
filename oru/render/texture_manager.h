// The process-wide texture cache: a texture name from the data files gives
// one shared texture, whoever asks for it.
//
//   core::ptr<render::ITexture> t =
//       core::Singleton<render::TextureManager>::Instance()->Get("data/gfx/ball.png");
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
    core::ptr<ITexture> Load(const std::string& name) override;
    // Get for a picture the caller can do without (it has one to fall back
    // on): one that no data source has is not reported as missing.
    core::ptr<ITexture> GetIfThere(const std::string& name);
    // Every name of the list (io::NameList: one a line) joins the
    // never-keep list; a missing file adds none, a damaged one none and is
    // reported.
    void LoadExceptions(const std::string& fileName);
    // Writes "txstat.txt": one line per cached texture and the byte total.
    void DumpStats();

private:
    bool optional_ = false;
};

}  // namespace render
