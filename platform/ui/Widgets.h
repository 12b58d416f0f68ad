#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace zv {

// Fades and gates everything under its object (the object itself included). Nested groups
// multiply alpha and AND the flags, up to and including a group that ignores its parents.
// A disabled group has no effect.
class CanvasGroup final : public Component {  // final: found by its exact type
 public:
  float alpha = 1.0f;
  bool interactable = true;   // false: buttons below do not click (hits are still taken)
  bool blocksTouches = true;  // false: the subtree is transparent to pointer hits
  bool ignoreParentGroups = false;
};

// Something drawn by the interface.
class Graphic : public Component {
 public:
  Vec4 color{1.0f};
  bool raycastTarget = true;  // takes pointer hits
};

// The shape the interface draws under an image's sprite. Builders choose it; the renderer draws
// it, so that nothing has to be guessed from sizes or sprite names.
enum class ImageStyle : std::uint8_t {
  Plain,     // the sprite alone (a flat rectangle when it names no picture)
  Backdrop,  // the dim behind a panel, over the whole screen
  Card,      // a panel's body: rounded, lit from above, with a soft shadow
  Button,    // raised on a darker base, lit from above
  Bar,       // a heads-up bar: a translucent pill
  Badge,     // a count on a button: a pill with a light rim
  Tile,      // a level on the map
  Locked,    // something not open yet: flat grey with a padlock
  Logo,      // the game's title plate
};

class Image : public Graphic {
 public:
  std::string sprite;
  float fillAmount = 1.0f;  // 0..1, share of the sprite shown
  ImageStyle style = ImageStyle::Plain;
};

enum class TextAlign { Left, Center, Right };

class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 36.0f;
  TextAlign alignment = TextAlign::Left;
  bool shadow = false;  // a soft dark copy just below, to stand out on light or busy ground
  bool fit = false;     // one line, made smaller when it is wider than its rect
};

// A clickable element. Listeners from scene data are persistent: code cannot remove them. Runtime
// listeners are (receiver, key) pairs like zv::Event's.
class Button : public Component {
 public:
  // Room for the listeners a screen binds in play, so that binding and clicking do not allocate.
  Button() {
    runtime_.reserve(2);
    clickCalls_.reserve(4);
  }
  bool interactable = true;

  void AddPersistentListener(std::string name, SmallFunction<void()> fn);
  void AddListener(const void* receiver, const void* key, SmallFunction<void()> fn);
  // A listener nobody removes one by one (RemoveAllListeners still drops it).
  void AddListener(SmallFunction<void()> fn) { AddListener(nullptr, nullptr, std::move(fn)); }
  template <class T>
  void AddListener(T* receiver, void (T::*method)()) {
    runtime_.push_back(Entry{receiver, KeyOf(method), [receiver, method] { (receiver->*method)(); }});
    if (!clicking_) clickCalls_.reserve(persistent_.size() + runtime_.size());
  }
  // Removes the most recently added equal pair, if any.
  void RemoveListener(const void* receiver, const void* key);
  template <class T>
  void RemoveListener(T* receiver, void (T::*method)()) {
    RemoveLast(receiver, KeyOf(method));
  }
  // Runtime listeners only; persistent ones stay.
  void RemoveAllListeners() { runtime_.clear(); }

  std::size_t PersistentListenerCount() const { return persistent_.size(); }
  std::size_t ListenerCount() const { return runtime_.size(); }
  const std::string& PersistentListenerName(std::size_t i) const { return persistent_.at(i).name; }

  // Calls the persistent listeners, then the runtime ones, each in the order added. Listeners
  // added or removed meanwhile take effect from the next click. Does not check interactable:
  // pointer routing does that (see WhyNotClickable).
  void Click();
  int ClickCount() const { return clicks_; }

 private:
  using Key = std::array<std::byte, 2 * sizeof(void*)>;
  struct Entry {
    const void* receiver;
    Key key;
    SmallFunction<void()> fn;
  };
  struct Persistent {
    std::string name;
    SmallFunction<void()> fn;
  };
  std::vector<SmallFunction<void()>> clickCalls_;  // reused by clicks that do not nest
  bool clicking_ = false;
  template <class M>
  static Key KeyOf(M method) {
    static_assert(sizeof(M) <= sizeof(Key), "member pointer too large");
    Key k{};
    std::memcpy(k.data(), &method, sizeof(M));
    return k;
  }
  static Key KeyOf(const void* key) {
    Key k{};
    std::memcpy(k.data(), &key, sizeof key);
    return k;
  }
  void RemoveLast(const void* receiver, const Key& key);

  std::vector<Persistent> persistent_;
  std::vector<Entry> runtime_;
  int clicks_ = 0;
};

// A text shown in the 3D world at its object's position.
class TextLabel3D : public Component {
 public:
  std::string text;
  Vec4 color{1.0f};
  float size = 1.0f;  // world units of the line height
  Vec3 WorldPosition() const { return transform().Position(); }
};

}  // namespace zv
