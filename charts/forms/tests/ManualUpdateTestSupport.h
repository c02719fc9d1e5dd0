// Test support for the manual update window: the manager attached to a
// window's controls without reading the object-type catalogue.
#pragma once

#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TFormMU.h"

namespace kovren::test {

inline void AttachWindowControls(ManualUpdateManager& m, TFormMU& w) {
  m.m_cbDatabase = w.ComboMUDatabase;
  m.m_tvHistory = w.TreeUpdateHistory;
  m.m_memoHistory = w.MemoMUHistory;
  m.m_btnHighlight = w.BtnMUHighlight;
  m.m_btnReject = w.BtnMUReject;
  m.m_lbAttributes = w.ListMUAttributes;
  m.m_edAttrValue = w.EditMUAttrValue;
  m.m_cbAttrValue = w.ComboMUAttrValue;
  m.m_tvComplex = w.TreeComplexAttributes;
  m.m_cbComplex = w.ComboMUAttrComplex;
  m.m_btnComplexDel = w.BtnMUAttrComplexDel;
  m.m_lbMultiAvailable = w.ListMultiAttrAvailable;
  m.m_lbMultiSelected = w.ListMultiAttrSelected;
  m.m_tvObjectTypes = w.TreeObjectTypes;
  m.m_rbPoint = w.RadioMUAddPoint;
  m.m_rbLine = w.RadioMUAddLine;
  m.m_rbArea = w.RadioMUAddArea;
  m.m_btnAddOk = w.BtnMUAddOk;
  m.m_edFind = w.EditMUAddFind;
}

}  // namespace kovren::test
