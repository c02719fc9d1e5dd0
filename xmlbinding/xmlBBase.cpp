#include "xmlbinding/xmlBBase.h"

xmlBBase::~xmlBBase() {
  Unlink();
  DetachChildren();
}

void xmlBBase::Unlink() {
  if (!parent) return;
  if (prevSibling_)
    prevSibling_->nextSibling = nextSibling;
  else
    parent->firstChild = nextSibling;
  if (nextSibling) nextSibling->prevSibling_ = prevSibling_;
  parent = nullptr;
  nextSibling = nullptr;
  prevSibling_ = nullptr;
}

void xmlBBase::DetachChildren() {
  for (xmlBBase* c = firstChild; c;) {
    xmlBBase* next = c->nextSibling;
    c->parent = nullptr;
    c->nextSibling = nullptr;
    c->prevSibling_ = nullptr;
    c = next;
  }
  firstChild = nullptr;
}

void xmlBBase::Adopt(xmlBBase* parent, xmlBBase* child) {
  if (!child || child->chain) return;
  child->Unlink();
  if (!parent) return;
  child->parent = parent;
  child->nextSibling = parent->firstChild;
  if (parent->firstChild) parent->firstChild->prevSibling_ = child;
  parent->firstChild = child;
}

void xmlBBase::PrintChain(const xmlBBase* element, xmlBBuffer& buffer, const char* startTag,
                          const char* endTag, int typeFlag) {
  for (const xmlBBase* e = element; e; e = e->chain) e->Print(buffer, startTag, endTag, typeFlag);
}

void xmlBBase::ClearLinks(xmlBBase* target) {
  target->Unlink();
  target->DetachChildren();
  target->chain = nullptr;
}
