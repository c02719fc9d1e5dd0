// The base of every generated XML element class.
//
// An element owns its attribute texts, its child elements and its child
// lists (through its members); the links below are bookkeeping only and
// never own anything. They are set by Adopt (a parent's child list, newest
// first) and cleared on a copy by DeepClone; an element that is destroyed
// takes itself out of its parent's list and detaches its own listed
// children, so no link ever points at a destroyed element.
//
// Elements are used by one thread at a time; no locking.
#pragma once

#include <cstdint>
#include <memory>

class xmlBBuffer;
class xmlBContext;

class xmlBBase {
 public:
  // The next element PrintChain prints after this one; null (nothing in the
  // program sets it).
  xmlBBase* chain = nullptr;
  // The element that adopted this one, or null.
  xmlBBase* parent = nullptr;
  // The next element in the parent's child list, or null.
  xmlBBase* nextSibling = nullptr;
  // Head of this element's child list (the most recently adopted first).
  xmlBBase* firstChild = nullptr;
  // 7801 plus the class's index in its binding.
  int32_t classId = 0;

  virtual ~xmlBBase();
  xmlBBase(const xmlBBase&) = delete;
  xmlBBase& operator=(const xmlBBase&) = delete;

  // Prints the element. Bindings that use them take `endTag` (replacing the
  // end tag, and then `startTag` replacing the start tag text) and
  // `typeFlag` (adding an xsi:type attribute); the others ignore them.
  virtual void Print(xmlBBuffer& buffer, const char* startTag, const char* endTag,
                     int typeFlag) const = 0;
  // Copies the element into `target` (which must be of the same class), or
  // into a new element when `target` is null; returns the copy, which the
  // caller owns when it was made here. Null when no element could be made.
  virtual xmlBBase* DeepClone(xmlBBase* target) const = 0;
  // Does nothing; kept for the interface's shape.
  virtual void Spare() {}
  // Parses the rest of the element after its start tag's name.
  virtual void Parse(xmlBContext& context, const char* endTag, int reserved) = 0;
  // Parses the content between ">" and the end tag.
  virtual void ParseContent(xmlBContext& context) = 0;
  // Prints the content between the tags.
  virtual void PrintContent(xmlBBuffer& buffer) const = 0;

  // Links `child` at the head of `parent`'s child list, taking it out of
  // the list of a previous parent first. Nothing happens when the child is
  // null or its chain link is set.
  static void Adopt(xmlBBase* parent, xmlBBase* child);
  // Prints `element` and every element reached through `chain`.
  static void PrintChain(const xmlBBase* element, xmlBBuffer& buffer, const char* startTag,
                         const char* endTag, int typeFlag);

 protected:
  explicit xmlBBase(int32_t id) : classId(id) {}
  // Clears the four links of a copy target.
  static void ClearLinks(xmlBBase* target);

 private:
  // Takes this element out of its parent's child list.
  void Unlink();
  // Empties this element's child list; the children keep no links.
  void DetachChildren();
  xmlBBase* prevSibling_ = nullptr;
};

// The copy of an element as a new element of its own class.
template <class T>
std::unique_ptr<T> CloneElement(const T& element) {
  return std::unique_ptr<T>(static_cast<T*>(element.DeepClone(nullptr)));
}
