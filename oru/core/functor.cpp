#include "oru/core/functor.h"

#include "oru/core/log.h"
#include "oru/core/singleton.h"

namespace core {

void FunctorChain::operator()()
{
    // A command may release the handler that holds this chain (a screen
    // change, for one); walking our own share of the entries keeps them
    // alive and never touches the chain again.
    const std::vector<ptr<Functor>> entries = entries_;
    for (const ptr<Functor>& entry : entries) {
        if (entry)
            (*entry)();
        else
            Singleton<Log>::Instance()->Print("Warning: invalid functor in FunctorChain()");
    }
}

} // namespace core
