// The catalogue of power-up kinds by name, read once at start-up from the
// power-up file and only read afterwards.
//
//   core::ptr<PowerupDefinition> kind =
//       core::Singleton<PowerupTable>::Instance()->Get("recolor");
#pragma once

#include <map>
#include <string>
#include <vector>

#include "oru/core/ptr.h"
#include "settings/powerup_definition.h"

class PowerupTable {
public:
    // Called once when the process-wide table is made, so the script side
    // can register its class for the kinds; nothing by default.
    using CreationHook = void (*)();
    static void SetCreationHook(CreationHook hook);

    PowerupTable();
    PowerupTable(const PowerupTable&) = delete;
    PowerupTable& operator=(const PowerupTable&) = delete;

    // Adds the file's kinds through the XML document cache; a later kind of
    // the same name replaces an earlier one. Kinds of an earlier load stay.
    // A file that is there but does not parse is told to the failure channel.
    void LoadTable(const std::string& fileName);
    // The kind of exactly that name, or an empty handle.
    core::ptr<PowerupDefinition> Get(const std::string& name) const;
    // Every kind name in byte-wise order.
    std::vector<std::string> GetNames() const;

private:
    std::map<std::string, core::ptr<PowerupDefinition>> kinds_;
};
