#include "platform/qt/QtSettings.h"

#include "forms/Controls.h"

#include <QSettings>
#include <memory>
#include <optional>

namespace zovorad {

namespace {

// One key a choice, in the file's [General] section.
struct TChoiceKey {
    const char* Key;
    bool TChoices::*Choice;
};

const TChoiceKey ChoiceKeys[] = {
    {"DecimalUnits", &TChoices::DecimalUnits},
    {"ShortEta", &TChoices::ShortEta},
    {"ConvertAutomatically", &TChoices::ConvertAutomatically},
    {"UseTheSameMultiple", &TChoices::UseTheSameMultiple},
    {"SetMaximumEfficiency", &TChoices::SetMaximumEfficiency},
    {"DetailsOpen", &TChoices::DetailsOpen},
};

// The way the data moves, by a name of its own that no reordering of the
// list changes.
constexpr const char* TransferWayKey = "TransferWay";
const char* const TransferWayNames[TransferWayCount] = {
    "DataOnly",          "TarStream",   "Rsync", "RsyncOverSsh", "HttpOneConnection",
    "HttpConnectionPerFile", "Custom",
};

std::optional<TTransferWay> ReadTransferWay(const QSettings& Settings) {
    const QString Text = Settings.value(QString::fromLatin1(TransferWayKey)).toString();
    for (int I = 0; I < TransferWayCount; ++I) {
        if (Text == QLatin1String(TransferWayNames[I])) {
            return static_cast<TTransferWay>(I);
        }
    }
    return std::nullopt;
}

std::unique_ptr<QSettings> OpenSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QString::fromUtf8(OrganisationName),
                                       QString::fromUtf8(ApplicationTitle));
}

// "true" or "false" as Save writes them; anything else is not a choice.
std::optional<bool> ReadChoice(const QSettings& Settings, const char* Key) {
    const QString Text = Settings.value(QString::fromLatin1(Key)).toString();
    if (Text == QLatin1String("true")) {
        return true;
    }
    if (Text == QLatin1String("false")) {
        return false;
    }
    return std::nullopt;
}

} // namespace

TChoices TQtSettings::Load() {
    const auto Settings = OpenSettings();
    const TChoices Defaults;
    if (Settings->status() != QSettings::NoError) {
        return Defaults;
    }
    TChoices Choices;
    for (const TChoiceKey& K : ChoiceKeys) {
        if (!Settings->contains(QString::fromLatin1(K.Key))) {
            continue; // never stored: the default
        }
        const std::optional<bool> Value = ReadChoice(*Settings, K.Key);
        // A value that is no choice means a damaged file: none of it counts.
        if (!Value) {
            return Defaults;
        }
        Choices.*K.Choice = *Value;
    }
    if (Settings->contains(QString::fromLatin1(TransferWayKey))) {
        const std::optional<TTransferWay> Way = ReadTransferWay(*Settings);
        if (!Way) {
            return Defaults;
        }
        Choices.TransferWay = *Way;
    }
    return Choices;
}

void TQtSettings::Save(const TChoices& Choices) {
    const auto Settings = OpenSettings();
    // Every choice is written, so that a damaged file is replaced whole.
    for (const TChoiceKey& K : ChoiceKeys) {
        Settings->setValue(QString::fromLatin1(K.Key), Choices.*K.Choice);
    }
    Settings->setValue(QString::fromLatin1(TransferWayKey),
                       QString::fromLatin1(TransferWayNames[static_cast<int>(Choices.TransferWay)]));
    Settings->sync();
}

QString TQtSettings::FileName() {
    return OpenSettings()->fileName();
}

} // namespace zovorad
