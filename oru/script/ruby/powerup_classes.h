// The script classes of the power-ups: PowerupDefinition wraps one kind of
// the power-up table, PowerupSet's class methods work on the selected
// player's set. PowerupSet::InitRuby is defined beside them.
#pragma once

namespace script {

// The power-up table's creation hook: defines PowerupDefinition.
void DefinePowerupDefinitionClass();
// PowerupSet::InitRuby: defines PowerupSet.
void DefinePowerupSetClass();

} // namespace script
