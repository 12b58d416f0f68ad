#include <cstdlib>
#include <new>

#include "platform/core/Sequence.h"

namespace zv {

namespace {

// Freed blocks by size class (multiples of kGrain up to kLargest); larger frames go to the heap.
// A block is never given back, so the pool holds as many frames of each size as ever ran at
// once. The first use reserves room for the usual number of sequences.
constexpr std::size_t kGrain = 64;
constexpr std::size_t kLargest = 4096;
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kArena = 256 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  FreeBlock* free[kClasses] = {};
  char* arena = nullptr;
  std::size_t arenaLeft = 0;

  void* Take(std::size_t cls) {
    if (FreeBlock* b = free[cls]) {
      free[cls] = b->next;
      return b;
    }
    const std::size_t bytes = (cls + 1) * kGrain;
    if (arenaLeft < bytes) {
      arena = static_cast<char*>(::operator new(kArena));
      arenaLeft = kArena;
    }
    void* p = arena;
    arena += bytes;
    arenaLeft -= bytes;
    return p;
  }
  void Give(void* p, std::size_t cls) {
    auto* b = static_cast<FreeBlock*>(p);
    b->next = free[cls];
    free[cls] = b;
  }
};

// One pool a thread: sequences are started and ended on the thread that runs the world.
Pool& ThePool() {
  thread_local Pool pool;
  return pool;
}

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

}  // namespace

// Under AddressSanitizer every frame comes from the heap, so that a frame used after its end is
// still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

void* Sequence::promise_type::operator new(std::size_t size) {
  if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
  return ThePool().Take(ClassOf(size));
}

void Sequence::promise_type::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (!kPooled || size == 0 || size > kLargest) {
    ::operator delete(p);
    return;
  }
  ThePool().Give(p, ClassOf(size));
}

// Called when a world is made, outside any frame: the pool's first arena is taken then.
void ReserveSequenceFrames() {
  Pool& pool = ThePool();
  if (!pool.arena) {
    pool.arena = static_cast<char*>(::operator new(kArena));
    pool.arenaLeft = kArena;
  }
}

}  // namespace zv
