#include "ui/StatusLine.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QStringList>

#include "platform/PortBackend.h"
#include "programming/ConfigWordSummary.h"
#include "programming/ProgrammingRun.h"

namespace varnok {
namespace {

// Past the PIC16F873/874's program memory a word lands on their lower half.
std::int32_t smallPartWords() {
    return static_cast<std::int32_t>(programWords(ChipPart::PIC16F873));
}

QString partsNeeded(std::int32_t endAddress) {
    const auto lastWord = static_cast<std::uint16_t>(endAddress - 1);
    return QStringLiteral("Mots jusqu'à %1 : il faut un PIC16F876 ou 877 (ou 876A, 877A)")
        .arg(QString::fromStdString(hexAddress(lastWord)));
}

// "vérifiée (PIC16F877A rév. 8)", or why the chip was not read back.
QString chipCheck(const std::optional<ChipIdentity>& chip, bool verified) {
    return QString::fromStdString(readBackState(chip, verified));
}

}  // namespace

QString familyName(ChipFamily family) {
    return family == ChipFamily::PIC16F87xA ? QStringLiteral("PIC16F87xA")
                                            : QStringLiteral("PIC16F87x");
}

QString statusLineText(const ProgramImage& image, const RunSetup& setup) {
    const ChipFamily family = setup.family;
    QString port = QString::fromStdString(setup.port.description());
    if (!setup.portFound) {
        port += QStringLiteral(" introuvable");
    }
    QStringList settings{familyName(family), port};
    if (setup.fastMode) {
        settings << QStringLiteral("Programmation rapide");
    }
    if (setup.levelHold.count() > 0) {
        // The status line wraps at spaces: the number keeps its unit.
        settings << QStringLiteral("Horloge lente (%1\u00A0µs)").arg(setup.levelHold.count());
    }
    if (!setup.verify && !setup.listingMode) {
        settings << QStringLiteral("Sans vérification");
    }
    if (setup.keepEeprom && !setup.listingMode) {
        settings << QStringLiteral("EEPROM de la puce conservée");
    }
    QStringList lines{settings.join(QStringLiteral(" · "))};
    if (setup.listingMode) {
        lines << QStringLiteral("Mode fichier : la puce ne sera pas programmée");
    }
    if (!image.fileLoaded()) {
        lines << QStringLiteral("Aucun fichier ouvert");
        return lines.join(QLatin1Char('\n'));
    }
    lines << QString::fromStdString(describeConfigWord(image.Config_Word(), family));
    if (image.End_Address() > smallPartWords()) {
        lines << partsNeeded(image.End_Address());
    }
    return lines.join(QLatin1Char('\n'));
}

QString lastProgrammingLine(const std::filesystem::path& file, SourceFileState state, QTime at,
                            const std::optional<ChipIdentity>& chip, bool verified) {
    // An image from no file is that of a chip read.
    const QString name =
        file.empty() ? QStringLiteral("la puce lue") : QFile::decodeName(file.filename().c_str());
    QString programmed = name;
    if (state == SourceFileState::Modified) {
        programmed =
            QStringLiteral("l'image affichée de %1 (antérieure à sa modification)").arg(name);
    } else if (state != SourceFileState::Unchanged) {
        programmed = QStringLiteral("l'image affichée de %1 (le fichier %2)")
                         .arg(name, QString::fromStdString(whatBecameOf(state)));
    }
    return QStringLiteral("Dernière programmation : %1, %2, %3")
        .arg(programmed, at.toString(QStringLiteral("HH:mm")), chipCheck(chip, verified));
}

namespace {

// A status bar's layout gives a label the height of one line whatever its text: it is made tall
// enough for all its wrapped lines at its width.
void fitHeight(QLabel& label) {
    if (label.width() > 0) {
        label.setMinimumHeight(label.heightForWidth(label.width()));
    }
}

// A label whose wrapped lines always show whole, whatever its width; the whole text is its
// tooltip too.
class WrappedStatusLabel final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        fitHeight(*this);
    }
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            setToolTip(text());
        }
        return QLabel::event(event);
    }
};

}  // namespace

void setStatusLineText(QLabel& statusLine, const QString& text) {
    statusLine.setText(text);
    fitHeight(statusLine);
}

QLabel* addStatusLine(QMainWindow& window) {
    auto* label = new WrappedStatusLabel(window.statusBar());
    label->setObjectName(QStringLiteral("StatusLine"));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    window.statusBar()->addWidget(label, 1);
    return label;
}

}  // namespace varnok
