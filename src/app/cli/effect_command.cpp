#include "effect_command.h"

#include "exit_status.h"
#include "imaging/dib.h"
#include "imaging/effects.h"

namespace kestrova::cli {

namespace {

int fail(int status, const QString& text) { return SayFailure("effect", status, text); }

QString effectNames() {
    QStringList names;
    for (const Effect& effect : Effects()) names << QString::fromLatin1(effect.key);
    return names.join(u' ');
}

}  // namespace

int RunEffectCommand(const QStringList& arguments) {
    if (arguments.size() != 3) return fail(ExitUsage, QStringLiteral("usage: effect NAME IN.bmp OUT.bmp"));
    const Effect* effect = FindEffect(arguments[0]);
    if (!effect) {
        return fail(ExitUsage, QStringLiteral("unknown effect \"%1\" (one of: %2)").arg(arguments[0], effectNames()));
    }
    // The effect reads the input's pixels where they lie and writes the result straight into the
    // picture that is written out. The output can be made again from the input, so it is renamed into
    // place without waiting for the disk, as convert and the like do.
    BitmapFileView input;
    if (!input.open(arguments[1])) return fail(ExitFailed, QStringLiteral("cannot read %1: %2").arg(arguments[1], input.LoadError()));
    const PictureView source = input.view();
    cDib result;
    if (!result.CreateTrueColour(source.width, source.height)) {
        return fail(ExitFailed, QStringLiteral("not enough memory for %1").arg(arguments[1]));
    }
    effect->run(source, result.bits(), {});
    QString why;
    if (!result.WriteToFile(arguments[2], &why, Durability::Unsynced)) {
        return fail(ExitFailed, QStringLiteral("cannot write %1: %2").arg(arguments[2], why));
    }
    return ExitOk;
}

}  // namespace kestrova::cli
