// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TForm5: the user preset chooser (see PresetPreviewDialog). Load without a
// selected row keeps the dialog open.
#include "playback/ui/StandartEqPreset.h"

namespace tb {

class SettingsStore;

class TForm5 : public PresetPreviewDialog {
    Q_OBJECT
public:
    TForm5(Equaliser& eq, SettingsStore& store, const LanguageTable& table, QWidget* parent = nullptr);
    QPushButton* LoadButton;

protected:
    void OpenChooser() override { chooser_.Open(); }
    QStringList ChooserNames() const override { return chooser_.Names(); }
    void SelectInChooser(int row) override { chooser_.Select(row); }
    bool AcceptInChooser(int row) override { return chooser_.Accept(row); }
    void CancelChooser() override { chooser_.Cancel(); }

private:
    UserPresetChooser chooser_;
};

}  // namespace tb
