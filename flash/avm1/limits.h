#pragma once
// Bounds on the work and memory one movie's scripts may take. A script that goes past
// one of them is abandoned (the rest of its block does not run); the movie goes on.
#include <cstddef>
#include <cstdint>

namespace flash::avm1 {

inline constexpr uint64_t kMaxActionsPerCall = 5'000'000;   // one RunActions/CallClipEvent
inline constexpr uint64_t kMaxActionsPerFrame = 6'000'000;  // all scripts of one frame tick
inline constexpr int kMaxCallDepth = 256;                   // nested function calls
inline constexpr int kMaxBlockNesting = 64;                 // nested try/with blocks in one call
inline constexpr size_t kMaxStackSize = 65'536;             // values on one activation's stack
inline constexpr size_t kMaxObjects = 250'000;              // live script objects
inline constexpr size_t kMaxStringLength = 16u << 20;       // bytes of one string
inline constexpr size_t kMaxArrayLength = 1u << 20;         // elements of one array
inline constexpr int kMaxRegisters = 255;                   // DefineFunction2 registers
inline constexpr size_t kCollectAfterObjects = 20'000;      // first collection threshold
inline constexpr int kMaxAccessorDepth =
    65;  // nested calls of one property's getter and setter (version 7 on)
inline constexpr int kMaxWatcherDepth = 65;               // nested calls of one watcher (version 7 on)
inline constexpr int kMaxPrototypeChain = 256;            // __proto__ links followed
inline constexpr size_t kMaxTimers = 1000;                // intervals and timeouts alive at once
inline constexpr int kMaxCatchUpCalls = 10;               // calls of one timer per frame
inline constexpr size_t kMaxApplyArguments = 65'536;      // arguments Function.apply takes from a list
inline constexpr int kMaxLevelNumber = 100'000;           // _levelN beyond this names no level
inline constexpr size_t kMaxXmlNodes = 50'000;            // nodes and attributes one parseXML makes
inline constexpr int kMaxXmlDepth = 256;                  // elements nested in parsed text
inline constexpr size_t kMaxPendingLoads = 100;           // data loads waiting at once
inline constexpr size_t kMaxLoadedDataBytes = 16u << 20;  // one file of XML or variables
inline constexpr size_t kMaxLoadedDataBytesPerFrame = 32u << 20;  // all data loaded in one frame

}  // namespace flash::avm1
