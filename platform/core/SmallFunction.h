/*
 * Holds one callable of a fixed signature, either built in a byte buffer inside the wrapper or
 * placed on the heap with only its pointer in that buffer. Each stored type has a constant table
 * of four functions that call, copy, move and destroy it, so the wrapper needs nothing but the
 * buffer and a pointer to that table. A null table pointer is the empty state and means the buffer
 * holds no object.
 */
#pragma once
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace zv {

// A callable like std::function, but one that keeps captures of up to N bytes inside itself:
// callbacks made in frames of play (tween completions, delayed calls, event handlers) then cost
// no heap allocation, and copying one copies its captures in place. Larger captures go to the heap.
template <class Sig, std::size_t N = 96>
class SmallFunction;

template <class R, class... A, std::size_t N>
class SmallFunction<R(A...), N> {
 public:
  SmallFunction() = default;
  SmallFunction(std::nullptr_t) {}
  // SmallFunction itself is excluded, so that copying a non-const wrapper picks the copy
  // constructor instead of nesting one wrapper in another.
  template <class F, class D = std::decay_t<F>>
  requires(!std::is_same_v<D, SmallFunction> && std::is_invocable_r_v<R, D&, A...>) SmallFunction(F&& f) {
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
      if (!f) return;
    } else if constexpr (requires(const D& d) { static_cast<bool>(d); } && !std::is_class_v<D>) {
      if (!f) return;
    } else if constexpr (requires(const D& d) { d == nullptr; }) {
      if (f == nullptr) return;  // an empty std::function stays empty
    }
    if constexpr (kInline<D>) {
      ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
      ops_ = &kInlineOps<D>;
    } else {
      *reinterpret_cast<D**>(buf_) = new D(std::forward<F>(f));
      ops_ = &kHeapOps<D>;
    }
  }
  SmallFunction(const SmallFunction& o) : ops_(o.ops_) {
    if (ops_) ops_->copy(buf_, o.buf_);
  }
  SmallFunction(SmallFunction&& o) noexcept : ops_(o.ops_) {
    if (ops_) ops_->move(buf_, o.buf_);
    o.ops_ = nullptr;
  }
  SmallFunction& operator=(const SmallFunction& o) {
    if (this != &o) {
      // Reset leaves ops_ null and the new table is set only after the copy, so a copy that throws
      // leaves this wrapper empty rather than pointing at a half-built object.
      Reset();
      if (o.ops_) o.ops_->copy(buf_, o.buf_);
      ops_ = o.ops_;
    }
    return *this;
  }
  SmallFunction& operator=(SmallFunction&& o) noexcept {
    if (this != &o) {
      Reset();
      if (o.ops_) o.ops_->move(buf_, o.buf_);
      ops_ = o.ops_;
      o.ops_ = nullptr;
    }
    return *this;
  }
  SmallFunction& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  ~SmallFunction() { Reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  // Needs a non-empty wrapper. The const_cast lets a const wrapper call a callable that changes
  // its own captures.
  R operator()(A... a) const { return ops_->call(const_cast<unsigned char*>(buf_), std::forward<A>(a)...); }

 private:
  struct Ops {
    R (*call)(void*, A&&...);
    void (*copy)(void* dst, const void* src);
    void (*move)(void* dst, void* src);  // leaves src destroyed
    void (*destroy)(void*);
  };
  // The move must not throw because the wrapper's own moves are noexcept. With N at 96, captures
  // of 96 bytes stay inside and 97 go to the heap.
  template <class D>
  static constexpr bool kInline = sizeof(D) <= N &&
                                  alignof(D) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<D>;
  template <class D>
  static constexpr Ops kInlineOps{[](void* p, A&&... a) -> R { return (*static_cast<D*>(p))(std::forward<A>(a)...); },
                                  [](void* d, const void* s) { ::new (d) D(*static_cast<const D*>(s)); },
                                  [](void* d, void* s) {
                                    ::new (d) D(std::move(*static_cast<D*>(s)));
                                    static_cast<D*>(s)->~D();
                                  },
                                  [](void* p) { static_cast<D*>(p)->~D(); }};
  // Moving only hands the pointer over, so D's own move is not used; copying allocates a second D.
  template <class D>
  static constexpr Ops kHeapOps{
      [](void* p, A&&... a) -> R { return (**static_cast<D**>(p))(std::forward<A>(a)...); },
      [](void* d, const void* s) { *static_cast<D**>(d) = new D(**static_cast<D* const*>(s)); },
      [](void* d, void* s) { *static_cast<D**>(d) = *static_cast<D**>(s); },
      [](void* p) { delete *static_cast<D**>(p); }};

  void Reset() {
    if (ops_) ops_->destroy(buf_);
    ops_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char buf_[N];
  const Ops* ops_ = nullptr;
};

}  // namespace zv
