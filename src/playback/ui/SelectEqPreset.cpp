// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/ui/SelectEqPreset.h"

namespace tb {

// LoadButton is the base's KeepButton under another name. The user-preset chooser works on the
// same equaliser and settings store.
TForm5::TForm5(Equaliser& eq, SettingsStore& store, const LanguageTable& table, QWidget* parent)
    : PresetPreviewDialog(table, {"EqLoadDlg", "EqLoadDlgBtn1", "EqLoadDlgBtn2"}, "SelectEqPreset", parent),
      LoadButton(KeepButton), chooser_(eq, store) {}

}  // namespace tb
