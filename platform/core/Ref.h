#pragma once
#include <memory>

#include "platform/core/Check.h"

namespace zv {

// Shared by an object and every reference to it; flips to false when the object goes away, so a
// reference never dangles even after the object's memory is gone.
struct Lifetime {
  bool alive = true;
};
using LifeToken = std::shared_ptr<Lifetime>;

// A weak reference to a scene object or component: reads as empty once its object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p, LifeToken life) : ptr_(p), life_(p ? std::move(life) : nullptr) {}
  // From a live object or component (anything with Life()).
  Ref(T* p) : ptr_(p), life_(p ? p->Life() : nullptr) {}
  Ref(T& p) : ptr_(&p), life_(p.Life()) {}

  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : ptr_(other.Raw()), life_(other.Token()) {}

  T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  // Going through a reference asserts it names a live object; where absent is a real state,
  // test it (or use get()) first.
  T* operator->() const {
    ZV_ASSERT(get(), kDeadReference);
    return get();
  }
  T& operator*() const {
    ZV_ASSERT(get(), kDeadReference);
    return *get();
  }
  explicit operator bool() const { return get() != nullptr; }
  bool IsSet() const { return get() != nullptr; }
  void Reset() {
    ptr_ = nullptr;
    life_.reset();
  }

  // Two references are equal when they name the same live object; all empty references are equal.
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  T* Raw() const { return ptr_; }
  const LifeToken& Token() const { return life_; }

 private:
  static constexpr const char* kDeadReference =
      "An empty reference was used: the scene never set this field, or the object it named was destroyed. "
      "Set the field where the scene is built (app/assembly) and list it in the component's RequiredFields; "
      "if it may really be absent, test the reference before using it.";
  T* ptr_ = nullptr;
  LifeToken life_;
};

// A dynamic downcast that keeps the lifetime link.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& r) {
  auto* p = dynamic_cast<To*>(r.get());
  return p ? Ref<To>(p, r.Token()) : Ref<To>();
}

}  // namespace zv
