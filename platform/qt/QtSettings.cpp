#include "platform/qt/QtSettings.h"

#include "forms/Controls.h"

#include <QFileInfo>
#include <QSettings>
#include <memory>
#include <optional>

namespace zovorad {

namespace {

// One key a choice, in the file's [General] section, by the names of
// window/Settings.h.
std::optional<TTransferWay> ReadTransferWay(const QSettings& Settings) {
    return TransferWayNamed(
        Settings.value(QString::fromLatin1(TransferWayKey)).toString().toStdString());
}

// The configuration file, found without reading any file of the program's:
// a QSettings object reads its files as soon as it is made, and reading a
// FIFO would wait for a writer for ever. The probe is told of files that
// no one keeps; the program's file lies two folders above its file.
QString SettingsFile() {
    const QSettings Probe(QSettings::NativeFormat, QSettings::UserScope,
                          QString::fromUtf8(OrganisationName) + QStringLiteral("/.path-probe"),
                          QStringLiteral("probe"));
    // Neither folder need exist: names only.
    const QString Folder = QFileInfo(QFileInfo(Probe.fileName()).path()).path();
    return Folder + QLatin1Char('/') + QString::fromUtf8(ApplicationTitle) +
           QStringLiteral(".conf");
}

// The file holds settings that may be read and replaced: it is missing, or
// a regular file (or a link to one). A FIFO, a device or a folder is left
// alone.
bool Usable(const QString& File) {
    const QFileInfo Info(File);
    return !Info.exists() || Info.isFile();
}

// The program's one file; the organisation's and the system's files are
// not read.
std::unique_ptr<QSettings> OpenSettings(const QString& File) {
    return std::make_unique<QSettings>(File, QSettings::NativeFormat);
}

// "true" or "false" as Save writes them, or a whole number as Windows keeps
// such a choice; anything else is not a choice.
std::optional<bool> ReadChoice(const QSettings& Settings, const char* Key) {
    const QString Text = Settings.value(QString::fromLatin1(Key)).toString();
    if (Text == QLatin1String("true")) {
        return true;
    }
    if (Text == QLatin1String("false")) {
        return false;
    }
    bool Number = false;
    const qulonglong Value = Text.toULongLong(&Number);
    if (Number) {
        return ChoiceFromNumber(Value);
    }
    return std::nullopt;
}

} // namespace

TChoices TQtSettings::Load() {
    const TChoices Defaults;
    const QString File = SettingsFile();
    if (!Usable(File)) {
        return Defaults;
    }
    const auto Settings = OpenSettings(File);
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
    // What the dialogs open with: each value that is unusable on its own
    // gives its default.
    for (const TTextChoiceKey& K : TextChoiceKeys) {
        Choices.*K.Choice = Settings->value(QString::fromLatin1(K.Key)).toString().toStdString();
    }
    const QString Mask = Settings->value(QString::fromLatin1(MaskKey)).toString();
    if (!Mask.trimmed().isEmpty()) {
        Choices.Mask = Mask.toStdString();
    }
    bool Number = false;
    const int Seconds = Settings->value(QString::fromLatin1(SecondsKey)).toString().toInt(&Number);
    if (Number && Seconds >= 1 && Seconds <= MaxMeasureSeconds) {
        Choices.MeasureSeconds = Seconds;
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
    const QString File = SettingsFile();
    if (!Usable(File)) {
        return;
    }
    const auto Settings = OpenSettings(File);
    // Every choice is written, so that a damaged file is replaced whole.
    for (const TChoiceKey& K : ChoiceKeys) {
        Settings->setValue(QString::fromLatin1(K.Key), Choices.*K.Choice);
    }
    Settings->setValue(QString::fromLatin1(TransferWayKey),
                       QString::fromLatin1(TransferWayNames[static_cast<int>(Choices.TransferWay)]));
    for (const TTextChoiceKey& K : TextChoiceKeys) {
        Settings->setValue(QString::fromLatin1(K.Key), QString::fromStdString(Choices.*K.Choice));
    }
    Settings->setValue(QString::fromLatin1(MaskKey), QString::fromStdString(Choices.Mask));
    Settings->setValue(QString::fromLatin1(SecondsKey), Choices.MeasureSeconds);
    Settings->sync();
}

QString TQtSettings::FileName() {
    return SettingsFile();
}

} // namespace zovorad
