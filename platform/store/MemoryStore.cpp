/*
 * Keeps typed values in an ordered map and gives the store a new revision number on each write or
 * delete. Setters go through Slot, which hands out a blank entry to fill; typed getters go through
 * Find, which also checks the kind.
 */
#include "platform/store/MemoryStore.h"

namespace zv {

// A key stored with another kind counts as absent: after SetInt, GetFloat returns its fallback
// while HasKey is still true.
const KeyValueStore::Entry* MemoryStore::Find(std::string_view key, Entry::Kind kind) const {
  const auto it = entries_.find(key);
  return (it != entries_.end() && it->second.kind == kind) ? &it->second : nullptr;
}

KeyValueStore::Entry& MemoryStore::Slot(std::string_view key) {
  Changed();
  auto it = entries_.find(key);
  if (it == entries_.end()) it = entries_.emplace(std::string(key), Entry{}).first;
  Entry& entry = it->second;
  // Wiped first so nothing of an earlier value or kind stays behind; that clears the key too,
  // hence the next line.
  entry = Entry{};
  entry.key = it->first;
  return entry;
}

bool MemoryStore::HasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

int32_t MemoryStore::GetInt(std::string_view key, int32_t fallback) const {
  const Entry* e = Find(key, Entry::Kind::Int);
  return e ? e->i : fallback;
}

float MemoryStore::GetFloat(std::string_view key, float fallback) const {
  const Entry* e = Find(key, Entry::Kind::Float);
  return e ? e->f : fallback;
}

std::string MemoryStore::GetString(std::string_view key, std::string_view fallback) const {
  const Entry* e = Find(key, Entry::Kind::Text);
  return e ? e->s : std::string(fallback);
}

void MemoryStore::SetInt(std::string_view key, int32_t value) {
  Entry& e = Slot(key);
  e.kind = Entry::Kind::Int;
  e.i = value;
}

void MemoryStore::SetFloat(std::string_view key, float value) {
  Entry& e = Slot(key);
  e.kind = Entry::Kind::Float;
  e.f = value;
}

void MemoryStore::SetString(std::string_view key, std::string_view value) {
  Entry& e = Slot(key);
  e.kind = Entry::Kind::Text;
  e.s.assign(value);
}

void MemoryStore::DeleteKey(std::string_view key) {
  const auto it = entries_.find(key);
  if (it != entries_.end()) entries_.erase(it);
  // Runs even when the key was absent, so the revision may move with the values unchanged.
  Changed();
}

void MemoryStore::DeleteAll() {
  entries_.clear();
  Changed();
}

std::vector<KeyValueStore::Entry> MemoryStore::Entries() const {
  std::vector<Entry> out;
  out.reserve(entries_.size());
  for (const auto& [key, entry] : entries_) out.push_back(entry);
  return out;
}

}  // namespace zv
