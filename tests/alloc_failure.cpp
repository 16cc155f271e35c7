/*
 * Sends the replaced forms of operator new through one allocate(), which numbers the calls while a
 * guard lives and throws at the chosen one. A guard works only through the atomics below, shared
 * by the whole program, so two guards must not overlap: the second restarts the count, and the
 * first one destroyed disarms both. Memory comes from malloc or posix_memalign, which is why each
 * form of delete is a plain free.
 */
#include "alloc_failure.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> armed{false};
std::atomic<long> seen{0};
std::atomic<long> failOnCall{0};

void* allocate(std::size_t size, std::size_t alignment) {
  if (armed.load()) {
    // The atomic increment gives concurrent calls distinct numbers from 1, so a failOnCall of 0
    // matches none.
    const long n = ++seen;
    if (n == failOnCall.load()) throw std::bad_alloc();
  }
  // malloc(0) may return null, which the check below would take for exhausted memory; operator new
  // owes a non-null pointer even for size 0.
  if (size == 0) size = 1;
  void* p = nullptr;
  if (alignment <= alignof(std::max_align_t)) {
    p = std::malloc(size);
  } else if (posix_memalign(&p, alignment, size) != 0) {
    p = nullptr;
  }
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

namespace tarn_rng_test {

AllocationFailure::AllocationFailure(long failOn) {
  seen = 0;
  failOnCall = failOn;
  // Armed last, so that no allocation is measured against the previous guard's count or target.
  armed = true;
}

AllocationFailure::~AllocationFailure() { armed = false; }

long AllocationFailure::count() const { return seen.load(); }

}  // namespace tarn_rng_test

void* operator new(std::size_t size) { return allocate(size, 0); }
void* operator new[](std::size_t size) { return allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) {
  return allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return allocate(size, static_cast<std::size_t>(a));
}
// The injected bad_alloc has to be caught here: leaving a noexcept function it would end the
// program instead of giving null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return allocate(size, static_cast<std::size_t>(a));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return allocate(size, static_cast<std::size_t>(a));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
