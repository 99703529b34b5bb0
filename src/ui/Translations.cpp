#include "ui/Translations.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace varnok {
namespace {

// The texts of Qt 6 that Debian's French catalogue of Qt 6.4 still files under Qt 5's names, or
// lacks: the file dialog's "Folder" type and its sizes in "bytes".
class MissingFrenchTexts final : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        static const QHash<QByteArray, QString> fileTypes{
            {"Folder", QStringLiteral("Dossier")},
            {"Drive", QStringLiteral("Lecteur")},
            {"File", QStringLiteral("Fichier")},
            {"%1 File", QStringLiteral("Fichier %1")},
        };
        const QByteArray where(context);
        if (where == "QAbstractFileIconProvider") {
            return fileTypes.value(QByteArray(source));
        }
        if (where == "QLocale" && qstrcmp(source, "bytes") == 0) {
            return QStringLiteral("octets");
        }
        return {};
    }
};

}  // namespace

bool installFrenchTranslations(QCoreApplication& application) {
    const QLocale french(QLocale::French, QLocale::France);
    QLocale::setDefault(french);
    auto* qtTexts = new QTranslator(&application);
    if (!qtTexts->load(french, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qtTexts;
        return false;
    }
    QCoreApplication::installTranslator(qtTexts);
    QCoreApplication::installTranslator(new MissingFrenchTexts(&application));
    return true;
}

}  // namespace varnok
