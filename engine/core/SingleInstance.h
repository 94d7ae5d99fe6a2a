#pragma once
#include <typeinfo>

#include "engine/core/Log.h"

namespace engine {

// The one instance of a manager that the rest of the game reaches without a reference:
//   class GameClock : public Cloneable<GameClock>, public SingleInstance<GameClock> {
//       void awake() override { claimInstance(); }
//       void onDestroy() override { releaseInstance(); }
//   };
// and then `GameClock::instance`.
template <class T>
class SingleInstance {
public:
    static inline T* instance = nullptr;

protected:
    void claimInstance() {
        T* self = static_cast<T*>(this);
        if (instance && instance != self) Log::warning("A second ", typeid(T).name(), " took over as the instance");
        instance = self;
    }
    void releaseInstance() {
        if (instance == static_cast<T*>(this)) instance = nullptr;
    }
};

}  // namespace engine
