/*
 * Loads textures for the shared cache and writes its statistics and its never-keep list. Load
 * turns a name into a file name through the localization table, opens it with the loader and lets
 * the renderer build the texture.
 */
#include "oru/render/texture_manager.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "oru/core/damaged_files.h"
#include "oru/core/log.h"
#include "oru/core/text.h"
#include "oru/xml/localization.h"
#include "oru/io/file.h"
#include "oru/io/loader.h"
#include "oru/io/name_list.h"
#include "oru/io/stream_io.h"
#include "oru/render/i_render.h"
#include "oru/render/i_texture.h"
#include "oru/render/render.h"

namespace render {

core::ptr<ITexture> TextureManager::Load(const std::string& name, core::FileNeed need)
{
    const std::string translated = core::Singleton<gui::Localization>::Instance()->GetTextureName(name);
    core::Singleton<core::Log>::Instance()->Print("Loading texture " + translated);
    core::ptr<io::IStream> stream = core::Singleton<io::Loader>::Instance()->Open(translated);
    // A missing file is reported with both the asked and the translated name, and the empty stream
    // still goes on to the renderer.
    if (!stream)
        TellMissing(name, translated, need);
    IRender* renderer = core::Singleton<Render>::Instance()->GetImplementation();
    // Without a renderer implementation no texture can be made, so the handle is empty.
    if (renderer == nullptr)
        return {};
    return core::ptr<ITexture>(renderer->LoadTexture(stream));
}

void TextureManager::LoadExceptions(const std::string& fileName)
{
    if (const std::optional<io::NameList> names = io::NameList::Load(fileName, fileName, core::FileNeed::kOptional)) {
        for (const std::string& name : names->GetNames())
            AddNeverKeep(name);
    }
}

void TextureManager::DumpStats()
{
    io::File file("txstat.txt", io::File::kWrite);
    if (!file.IsOpen())
        return;
    auto write = [&](const std::string& text) {
        file.Write(text.data(), static_cast<uint32_t>(text.size()));
    };

    std::vector<std::string> names;
    // The names are gathered before any Get, so the walk over the entries ends before the cache is
    // asked.
    for (const auto& entry : GetEntries())
        names.push_back(entry.first);
    // Summed in 64 bits, since each size is an int.
    int64_t total = 0;
    for (const std::string& name : names) {
        const core::ptr<ITexture> texture = Get(name);
        if (!texture)
            continue;
        // One tab-separated line per texture; for example a 64x32 texture of 4 bytes per pixel
        // reports 8192 bytes.
        write(name + "\t" + core::IntToString(texture->GetWidth()) + "x" +
              core::IntToString(texture->GetHeight()) + "@" + core::IntToString(texture->GetDepth()) +
              "\t" + core::IntToString(texture->GetByteSize()) + "\r\n");
        total += texture->GetByteSize();
    }
    write("Total: " + std::to_string(total) + " bytes\r\n");
}

}  // namespace render
