// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/Equaliser.h"

#include "collection/Fields.h"
#include "settings/UserSettings.h"

#include <algorithm>

namespace tb {

// Centres feed the effects in ApplyEqualiser; prefixes begin the drag read-out.
const std::array<EqBand, kEqBandCount> kEqBands = {{
    {80, "80", "80hz - "},
    {170, "170", "170hz - "},
    {310, "310", "310hz - "},
    {600, "600", "600hz - "},
    {1000, "1k", "1Khz - "},
    {3000, "3k", "3Khz - "},
    {6000, "6k", "6Khz - "},
    {10000, "10k", "10Khz - "},
    {12000, "12k", "12Khz - "},
    {14000, "14k", "14Khz - "},
}};

namespace {

// Bands are numbered from 1; index into arrays with band - 1.
bool ValidBand(int band) { return band >= 1 && band <= kEqBandCount; }

EqValues FlatValues() {
    EqValues v;
    v.fill(kEqFlat);
    return v;
}

QStringList ValueTexts(const EqValues& v) {
    QStringList list;
    for (int x : v) list << QString::number(x);
    return list;
}

}  // namespace

// Only the first ten fields are read and any extra ones are ignored; one field that is not a
// base-10 integer rejects the whole list.
std::optional<EqValues> ParseEqValues(const QString& barList) {
    const QStringList fields = SplitFields(barList);
    if (fields.size() < kEqBandCount) return std::nullopt;
    EqValues v{};
    for (int i = 0; i < kEqBandCount; ++i) {
        bool ok = false;
        const int x = fields[i].toInt(&ok, 10);
        if (!ok) return std::nullopt;
        v[size_t(i)] = x;
    }
    return v;
}

QString FormatEqValueList(const EqValues& values) {
    QString text;
    // Ten flat values give "15|15|15|15|15|15|15|15|15|15|", which ParseEqValues reads back.
    for (int x : values) text += QString::number(x) + QLatin1Char('|');
    return text;
}

QString EqDragText(int band, int value) {
    if (!ValidBand(band)) return {};
    // The offset from flat is appended: band 1 at value 12 gives "80hz - -3"; an invalid band
    // gives "".
    return QString::fromLatin1(kEqBands[size_t(band - 1)].dragPrefix) + QString::number(value - kEqFlat);
}

// ---- LibraryEqEffects ----------------------------------------------------------

AudioLibrary::Handle LibraryEqEffects::SetFX(AudioLibrary::Handle stream, int type, int priority) {
    return AudioLibrary::ChannelSetFX(stream, type, priority);
}
bool LibraryEqEffects::RemoveFX(AudioLibrary::Handle stream, AudioLibrary::Handle fx) {
    return AudioLibrary::ChannelRemoveFX(stream, fx);
}
bool LibraryEqEffects::SetParameters(AudioLibrary::Handle fx, const AudioLibrary::ParamEqParameters& p) {
    return AudioLibrary::FXSetParameters(fx, p);
}
bool LibraryEqEffects::GetParameters(AudioLibrary::Handle fx, AudioLibrary::ParamEqParameters* p) {
    return AudioLibrary::FXGetParameters(fx, p);
}

// ---- Equaliser -----------------------------------------------------------------

Equaliser::Equaliser(EqEffects* effects, QObject* parent)
    : QObject(parent), effects_(effects ? effects : &library_), values_(FlatValues()),
      valueList_(ValueTexts(values_)) {}

int Equaliser::Value(int band) const {
    return ValidBand(band) ? values_[size_t(band - 1)] : kEqFlat;
}

void Equaliser::LoadSettings(const UserSettings& s) {
    // An invalid EqVal leaves the flat sliders the constructor set.
    if (const auto v = ParseEqValues(s.EqVal)) SetSlidersTo(*v);
    valueList_ = ValueTexts(values_);
    SetPresetLabel(s.LastPreset);
    // Switched on last, so any effects attached take the loaded gains.
    SetOn(s.EqOn);
}

void Equaliser::StoreSettings(UserSettings& s) const {
    s.EqVal = FormatEqValues();
    // PresetName, so a drag read-out showing at that moment is not stored.
    s.LastPreset = PresetName();
    s.EqOn = on_;
}

void Equaliser::SetSliderValue(int band, int value) {
    if (!ValidBand(band)) return;
    // Out-of-range input is held at the edges: 40 becomes 30, -2 becomes 0.
    value = std::clamp(value, kEqMin, kEqMax);
    int& slot = values_[size_t(band - 1)];
    // An unchanged value neither runs the band handler nor emits ValueChanged.
    if (slot == value) return;
    slot = value;
    BandChanged(band);
    emit ValueChanged(band, value);
}

void Equaliser::BandChanged(int band) {
    if (!ValidBand(band)) return;
    const int value = Value(band);
    SetBand(band, value, EqDragText(band, value));
}

void Equaliser::SetBand(int band, int value, const QString& text) {
    if (on_ && ValidBand(band)) {
        const AudioLibrary::Handle fx = fx_[size_t(band - 1)];
        // Failures (no stream, a stream already freed) are ignored.
        effects_->GetParameters(fx, &params_);
        params_.fGain = float(value - kEqFlat);
        effects_->SetParameters(fx, params_);
    }
    dragText_ = text;
}

void Equaliser::ApplyEqualiser(AudioLibrary::Handle stream) {
    // Effects of an earlier call on the same stream go first, so a stream never
    // carries two sets.
    if (stream == stream_) RemoveEffects();
    stream_ = stream;
    // Zeroed before the on test, so RemoveEffects finds nothing to remove while off.
    fx_.fill(0);
    if (!on_) return;
    for (int i = 0; i < kEqBandCount; ++i) fx_[size_t(i)] = effects_->SetFX(stream, kEqEffectType, kEqEffectPriority);
    // Bandwidth is set once; the shared params_ record keeps it for every band in the loop below.
    params_.fBandwidth = kEqBandwidth;
    for (int i = 0; i < kEqBandCount; ++i) {
        params_.fCenter = float(kEqBands[size_t(i)].centreHz);
        params_.fGain = float(values_[size_t(i)] - kEqFlat);
        effects_->SetParameters(fx_[size_t(i)], params_);
    }
}

void Equaliser::StreamFreed() {
    stream_ = 0;
    fx_.fill(0);
}

// Zero handles are skipped; every slot ends at 0.
void Equaliser::RemoveEffects() {
    for (auto& fx : fx_) {
        if (fx) effects_->RemoveFX(stream_, fx);
        fx = 0;
    }
}

void Equaliser::ToggleEqualiser() {
    if (on_) {
        RemoveEffects();
        on_ = false;
    } else {
        // Set before ApplyEqualiser, which attaches nothing while off.
        on_ = true;
        ApplyEqualiser(stream_);
    }
    emit Switched(on_);
}

void Equaliser::SetOn(bool on) {
    if (on != on_) ToggleEqualiser();
}

void Equaliser::ResetEqualiser() {
    SetPresetLabel(QString());
    // Only bands whose value changed run their handler here.
    for (int band = 1; band <= kEqBandCount; ++band) SetSliderValue(band, kEqFlat);
    // Runs every band's handler again, so an effect whose slider already read 15 is still set to 0
    // dB.
    for (int band = 1; band <= kEqBandCount; ++band) BandChanged(band);
}

QString Equaliser::FormatEqValues() const { return FormatEqValueList(values_); }

void Equaliser::SetSlidersTo(const EqValues& v) {
    for (int band = 1; band <= kEqBandCount; ++band) SetSliderValue(band, v[size_t(band - 1)]);
}

bool Equaliser::ApplyValueList(const QString& barList, const QString& name) {
    const auto v = ParseEqValues(barList);
    if (!v) return false;
    // The texts are kept as written: a field "015" stays "015" here while its slider gets 15.
    valueList_ = SplitFields(barList).mid(0, kEqBandCount);
    SetSlidersTo(*v);
    SetPresetLabel(name);
    return true;
}

void Equaliser::RestoreSnapshot(const QStringList& valueList, const QString& label) {
    QString bars;
    for (const QString& x : valueList) bars += x + QLatin1Char('|');
    // When the kept texts do not parse, the sliders stay as they are, but the value list and label
    // are still restored.
    if (const auto v = ParseEqValues(bars)) SetSlidersTo(*v);
    valueList_ = valueList;
    SetPresetLabel(label);
}

void Equaliser::SetPresetLabel(const QString& text) {
    // While a slider is held the new text waits in savedLabel_ and is shown by EndDrag.
    if (dragging_) {
        savedLabel_ = text;
        return;
    }
    if (label_ == text) return;
    label_ = text;
    emit PresetLabelChanged(label_);
}

void Equaliser::BeginDrag(int band) {
    if (!ValidBand(band)) return;
    // Only the first BeginDrag saves the label, so a repeated call does not save the read-out in
    // its place.
    if (!dragging_) savedLabel_ = label_;
    dragging_ = true;
    dragText_ = EqDragText(band, Value(band));
}

void Equaliser::DragTick() {
    // Emits only when the label actually changes.
    if (!dragging_ || label_ == dragText_) return;
    label_ = dragText_;
    emit PresetLabelChanged(label_);
}

void Equaliser::EndDrag() {
    if (!dragging_) return;
    dragging_ = false;
    // Restores savedLabel_, including any text SetPresetLabel stored during the drag.
    if (label_ != savedLabel_) {
        label_ = savedLabel_;
        emit PresetLabelChanged(label_);
    }
}

bool Equaliser::AfterPresetDeleted() {
    // Any other label means the loaded preset survived, and nothing is reset.
    if (PresetName() != kEqEraseMarker) return false;
    SetPresetLabel(QString());
    ResetEqualiser();
    return true;
}

}  // namespace tb

// Meta-object code beside the class (see src/CMakeLists.txt).
#include "moc_Equaliser.cpp"
