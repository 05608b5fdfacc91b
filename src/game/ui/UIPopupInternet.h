// The no-internet popup: its retry button probes the network and, once it is back, announces it
// (which closes the popup); still offline, a notice says so. Its close button (and the back key)
// put it away.
#pragma once

#include "game/ui/UICore.h"

class UIPopupInternet : public UICore {
  public:
    static void Fields(engine::FieldList<UIPopupInternet>& f) { f.Inherit<UICore>(); }

    void CheckInternet();
    void Close();
};
