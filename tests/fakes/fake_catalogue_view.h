/*
 * An in-memory EditorView whose public fields hold what the code under test writes, and let a test
 * make the list refuse items or the description unreadable.
 */
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "catalogue/platform.h"

namespace quenstrel {

class FakeCatalogueView : public EditorView {
 public:
  std::vector<std::string> items;
  std::string countCaption;
  std::string descriptionText;
  bool descriptionEncodable = true;

  void ClearList() override { items.clear(); }
  std::size_t listRoom = static_cast<std::size_t>(-1);  // items the list can take
  // With listRoom 2 the third item is refused; the default, the largest size_t, refuses none.
  bool AddListItem(const std::string& text) override {
    if (items.size() >= listRoom) return false;
    items.push_back(text);
    return true;
  }
  void SetCountCaption(const std::string& text) override { countCaption = text; }
  std::optional<std::string> DescriptionText() override {
    if (!descriptionEncodable) return std::nullopt;
    return descriptionText;
  }
};

}  // namespace quenstrel
