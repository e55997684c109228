// Capture parameters files and the window: the set-up gathered from the controls into one value,
// and a loaded one applied through the operations a user's clicks call, in the file's order.

#include "master.h"

#include "capture/video_screen.h"
#include "controller/series.h"
#include "core/global_state.h"
#include "core/number_forms.h"
#include "core/translate.h"
#include "imaging/insertion_editor.h"
#include "imaging/insertion_window.h"
#include "imaging/image_window.h"
#include "persistence/capture_parameters.h"
#include "platform/capture_control.h"
#include "platform/prompts.h"
#include "ui/keyed.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QToolBar>

namespace kestrova {

namespace {

// Sample rates in Hz, in the order of the audio rate combo. captureParameters maps an index to a
// rate, and applyMovieParameters maps a rate back to an index.
constexpr std::array<int, 4> AudioRates = {8000, 11025, 22050, 44100};

// A button missing from the bar counts as not down.
bool Down(QToolBar* bar, const char* key) {
    auto* button = FindKeyed<QAction>(bar, QString::fromLatin1(key));
    return button != nullptr && button->isChecked();
}

// A missing button is skipped.
void SetDown(QToolBar* bar, const char* key, bool down) {
    if (auto* button = FindKeyed<QAction>(bar, QString::fromLatin1(key))) button->setChecked(down);
}

}  // namespace

// AppFolder is joined with no separator added. Only a path exactly equal to this one is treated as
// the device file when loading or saving.
QString Master::deviceParametersPath() { return Vars.AppFolder + QStringLiteral("vcsr.vc3"); }
QString Master::lastParametersPath() { return Vars.AppFolder + QStringLiteral("vcsr.vc2"); }

// Gathers the current controls and Vars into one value; applyCaptureParameters sets most of it
// back.
CaptureParameters Master::captureParameters() const {
    CaptureParameters p;
    const CaptureControl& control = *videoScreen_->wdmX();
    p.deviceIndex = Vars.DeviceIndex;
    p.deviceDescription = videoScreen_->DeviceCaption();
    // When the wdmX control is visible its own overlay state is used; otherwise the capture status
    // flag is used.
    p.overlay = control.isVisibleTo(videoScreen_) ? control.OverlayOn() : Vars.CaptureStatus.fOverlayWindow == 1;
    p.previewRate = previewRate_->currentIndex() + 1;
    p.wdm = {control.VideoCompressorIndex(), control.AudioCompressorIndex(), control.VideoInputIndex(),
             control.AudioInputIndex(),      control.AudioDeviceIndex(),     control.VideoDeviceIndex()};
    p.autostartHours = Vars.AutostartHours;
    p.autostartMinutes = Vars.AutostartMinutes;
    p.autostartSeconds = Vars.AutostartSeconds;
    p.fileName = Vars.CaptureFileName;
    for (size_t i = 0; i < p.info.size(); ++i) p.info[i] = Vars.AVIInfo[i];
    p.mode = ModeOfKey(Vars.CaptureMode);

    p.audio = Down(movieToolbar_, "audio");
    // Combo indexes map to counts. Channel index 0 gives 1 and index 1 gives 2; bit index 0 gives
    // 8 and index 1 gives 16.
    p.audioChannels = audioChannels_->currentIndex() + 1;
    p.audioBits = (audioBits_->currentIndex() + 1) * 8;
    const int rate = audioRate_->currentIndex();
    // An index outside the table, such as -1 with nothing selected, stores no rate.
    p.audioRate = rate >= 0 && rate < int(AudioRates.size()) ? std::optional<int>(AudioRates[size_t(rate)]) : std::nullopt;
    p.frameRate = Vars.MovieFrameRate.toDouble();
    p.limit = !movieDisableLimit_->isChecked();
    p.durationSeconds = TotalSeconds(movieHours_->value(), movieMinutes_->value(), movieSeconds_->value());
    p.showTcr = Down(movieToolbar_, "tcr");
    p.advanced = AdvancedCaptureSettings{Vars.CaptureYield == 1, Vars.VideoBuffers,   Vars.AudioBuffers,    Vars.UseDOSBuffers,
                                         Vars.DisableWriteCache, Vars.MaxIndexSize, Vars.ChunkGranularity, Vars.DropErrorPercent};
    // The write-info button comes from the series toolbar in multiple mode and from the movie
    // toolbar otherwise.
    p.aviInfo = Down(p.mode == CaptureParameters::Mode::Multiple ? MultipleImageToolbar : movieToolbar_, "writeinfo");

    // Insertion element 1 belongs to multiple mode, and element 0 to every other mode.
    const int element = p.mode == CaptureParameters::Mode::Multiple ? 1 : 0;
    p.insertIif = insertDown(element);
    p.insertIifFile = Vars.InsertionFileName;

    p.multipleImageType = multipleImageMode();
    p.aviRate = multipleImageFrameRate_->currentIndex() + 1;
    p.trigger.clear();
    // The first checked trigger button gives the trigger: its key with a capital first letter,
    // e.g. "timer" becomes "Timer". With none checked the trigger stays empty;
    // applySeriesParameters lowercases it back.
    for (QAction* button : TriggerType->actions()) {
        if (!button->isChecked()) continue;
        p.trigger = KeyOf(button);
        p.trigger[0] = p.trigger[0].toUpper();
        break;
    }
    p.intervalSeconds = TotalSeconds(multipleImageHours_->value(), multipleImageMinutes_->value(), multipleImageSeconds_->value());
    p.sendToFtp = Down(MultipleImageToolbar, "ftp");
    p.ftpServer = Vars.FTPServer;
    p.ftpPort = Vars.FTPPort;
    p.ftpUsername = Vars.FTPUsername;
    p.ftpPassword = Vars.FTPPassword;
    p.ftpDirectory = Vars.FTPDirectory;
    return p;
}

// Applies in a fixed order: file name, preview rate, compressors, overlay or preview, and
// autostart time. Unless it returns early, the mode and that mode's own settings follow.
void Master::applyCaptureParameters(const CaptureParameters& p, bool deviceFile) {
    // A file without a name keeps the current one.
    Vars.CaptureFileName = p.fileName.value_or(Vars.CaptureFileName);
    statusBarPanel(QStringLiteral("filename"))->setText(Translate("Filename: ") + Vars.CaptureFileName);
    // The index is |previewRate - 1| rounded half to even and capped at the last entry, e.g. a
    // rate of 15 selects index 14.
    previewRate_->setCurrentIndex(std::min(int(RoundHalfEven(std::abs(p.previewRate - 1.0))), previewRate_->count() - 1));
    videoScreen_->wdmX()->setVideoCompressorIndex(p.wdm[0]);
    videoScreen_->wdmX()->setAudioCompressorIndex(p.wdm[1]);
    if (p.overlay) {
        videoScreen_->Overlay();
    } else {
        // Preview runs at the rate just selected, which is the index plus one.
        videoScreen_->Preview(previewRate_->currentIndex() + 1);
    }
    Vars.AutostartHours = short(p.autostartHours);
    Vars.AutostartMinutes = short(p.autostartMinutes);
    Vars.AutostartSeconds = short(p.autostartSeconds);
    const QString mode = ModeKey(p.mode);
    // A device's file from a mode without settings of its own (the web share, the AVI builder, or
    // a file that names none) leaves the mode alone: connecting a device does not switch it.
    const bool settingsFree = !p.captureLine || p.mode == CaptureParameters::Mode::WebShare ||
                              p.mode == CaptureParameters::Mode::AviBuilder;
    // With no mode key, the mode and its settings stay as they are, although everything above is
    // already applied.
    if (mode.isEmpty() || (deviceFile && settingsFree)) return;
    // The mode switch comes before the mode's settings because SetCaptureMode resets some of them.
    // For example, movie mode clears "No Limit" and sets the rate from the preview.
    SetCaptureMode(mode);
    if (p.mode == CaptureParameters::Mode::Movie) applyMovieParameters(p, deviceFile);
    if (p.mode == CaptureParameters::Mode::Image) applyInsertion(0, p);
    if (p.mode == CaptureParameters::Mode::Multiple) applySeriesParameters(p);
    // The name was saved with its mode's extension: the switch to the mode keeps it as it was.
    if (p.fileName) {
        Vars.CaptureFileName = *p.fileName;
        statusBarPanel(QStringLiteral("filename"))->setText(Translate("Filename: ") + Vars.CaptureFileName);
    }
}

void Master::applyMovieParameters(const CaptureParameters& p, bool deviceFile) {
    AudioOnOff(p.audio);
    // One channel selects index 0 and any other count index 1. Likewise, 8 bits selects index 0
    // and anything else index 1.
    audioChannels_->setCurrentIndex(p.audioChannels == 1 ? 0 : 1);
    audioBits_->setCurrentIndex(p.audioBits == 8 ? 0 : 1);
    // A rate not in the table, or no rate, selects index 0 (8000 Hz); 22050 selects index 2.
    const auto rate = std::find(AudioRates.begin(), AudioRates.end(), p.audioRate.value_or(0));
    audioRate_->setCurrentIndex(rate == AudioRates.end() ? 0 : int(rate - AudioRates.begin()));
    SetDown(movieToolbar_, "writeinfo", p.aviInfo);
    for (size_t i = 0; i < p.info.size(); ++i) Vars.AVIInfo[i] = p.info[i];
    SetDown(movieToolbar_, "tcr", p.showTcr);
    videoScreen_->ShowTCR(p.showTcr);
    // Only an exact 29.97 takes the label-click path. Other rates are rounded half to even and
    // used when from 2 to 30, e.g. 24.5 gives 24; a result of 1 or 31 leaves the box as it is.
    if (p.frameRate == 29.97) {
        movieFrameRateDisplayClicked();
    } else if (const long long rounded = RoundHalfEven(p.frameRate); rounded >= 2 && rounded <= 30) {
        movieFrameRate_->setValue(int(rounded));
    }
    // Negative totals count as zero. Each setValue that changes a box runs movieLimitChanged, so a
    // total that would leave all three at zero ends with seconds at 1.
    const int total = std::max(0, p.durationSeconds);
    movieHours_->setValue(HoursPart(total));
    movieMinutes_->setValue(MinutesPart(total));
    movieSeconds_->setValue(SecondsPart(total));
    movieDisableLimit_->setChecked(!p.limit);
    // Advanced settings are taken only from a file that is not the device file and that carries
    // them.
    if (deviceFile || !p.advanced) return;
    const AdvancedCaptureSettings& a = *p.advanced;
    Vars.CaptureYield = a.backgroundTask ? 1 : 0;
    Vars.VideoBuffers = a.videoBuffers;
    Vars.AudioBuffers = a.audioBuffers;
    Vars.UseDOSBuffers = a.dosBuffers;
    Vars.DisableWriteCache = a.disableWriteCache;
    Vars.MaxIndexSize = a.maxIndexSize;
    Vars.ChunkGranularity = a.chunkGranularity;
    Vars.DropErrorPercent = a.dropErrorPercent;
}

// element picks the settings toolbar: 0 for image mode and 1 for multiple mode.
void Master::applyInsertion(int element, const CaptureParameters& p) {
    QAction* insert = FindKeyed<QAction>(imageSettings_[size_t(element)], QStringLiteral("insert"));
    insert->setChecked(p.insertIif);
    // The button follows the file even when there is no insertion window. The file name and editor
    // change only when insertion is on and the window exists.
    if (!p.insertIif || insertion_ == nullptr) return;
    Vars.InsertionFileName = p.insertIifFile;
    insertion_->editor()->openFile(p.insertIifFile);
}

void Master::applySeriesParameters(const CaptureParameters& p) {
    // The output type's controls follow it; the file's own name stays.
    if (p.multipleImageType >= SeriesMovie && p.multipleImageType <= SeriesClipboard) {
        multipleImageModeList_->setCurrentIndex(p.multipleImageType);
        applyOutputTypeControls(p.multipleImageType);
    }
    // Rates outside 1 to 30 leave the rate list as it is; 30 selects index 29.
    if (p.aviRate >= 1 && p.aviRate <= 30) multipleImageFrameRate_->setCurrentIndex(p.aviRate - 1);
    applyInsertion(1, p);
    // Lowercased to match the button keys that captureParameters capitalised.
    triggerTypeClicked(p.trigger.toLower());
    // The interval applies only to the timer trigger, with negative totals clamped to zero.
    if (p.trigger == QLatin1String("Timer")) {
        const int total = std::max(0, p.intervalSeconds);
        multipleImageHours_->setValue(HoursPart(total));
        multipleImageMinutes_->setValue(MinutesPart(total));
        multipleImageSeconds_->setValue(SecondsPart(total));
    }
    SetDown(MultipleImageToolbar, "writeinfo", p.aviInfo);
    for (size_t i = 0; i < p.info.size(); ++i) Vars.AVIInfo[i] = p.info[i];
    SetDown(MultipleImageToolbar, "ftp", p.sendToFtp);
    Vars.FTPServer = p.ftpServer;
    Vars.FTPPort = short(p.ftpPort);
    Vars.FTPUsername = p.ftpUsername;
    Vars.FTPPassword = p.ftpPassword;
    Vars.FTPDirectory = p.ftpDirectory;
}

// Returns false while shutting down, or when the reader reports a problem. In that case the status
// line names the path and the problem, and nothing is applied.
bool Master::LoadCaptureParameters(const QString& path) {
    if (Vars.ShuttingDown) return false;
    const bool deviceFile = path == deviceParametersPath();
    const ParametersFile file = ReadCaptureParametersFile(path, deviceFile);
    if (!file.problem.isEmpty()) {
        statusString_->setText(Translate("Not a capture parameters file: ") + path + QStringLiteral(" (") +
                               file.problem + u')');
        return false;
    }
    applyCaptureParameters(file.parameters, deviceFile);
    return true;
}

void Master::SaveCaptureParameters(const QString& path) {
    if (Vars.ShuttingDown) return;
    // The third argument tells the writer whether this is the device file. A non-empty result is
    // the failure text shown in the status line.
    const QString failed = WriteCaptureParametersFile(path, captureParameters(), path == deviceParametersPath());
    if (!failed.isEmpty()) statusString_->setText(Translate("Cannot save ") + path + QStringLiteral(": ") + failed);
}

void Master::saveParametersClicked() {
    // The proposed name swaps the last three characters for "vcp", e.g. "clip.avi" becomes
    // "clip.vcp". A name shorter than three characters becomes just "vcp".
    const QString proposed = Vars.CaptureFileName.left(std::max<qsizetype>(0, Vars.CaptureFileName.size() - 3)) + QStringLiteral("vcp");
    const QString filter = QStringLiteral(QT_TR_NOOP("Kestrova Parameters (*.vcp)") "|*.vcp|");
    const QString name = CurrentPrompts().saveFile(Translate("Save Capture Parameters"), QtFileFilter(filter), proposed);
    // A cancelled dialog gives an empty name, and nothing is saved.
    if (!name.isEmpty()) SaveCaptureParameters(name);
}

}  // namespace kestrova
