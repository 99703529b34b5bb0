// The real dialogs as a user meets them: Qt's file dialog and message boxes, in French.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <functional>

#include "platform/QtDialogs.h"
#include "platform/RecordingPort.h"
#include "platform/VirtualTickClock.h"
#include "support/Fixtures.h"
#include "support/QtPrinters.h"
#include "ui/ApplicationWindows.h"
#include "ui/Translations.h"

namespace varnok {
namespace {

// Runs answer on the next modal dialog, once its modal loop is up; a dialog still open after
// the answer is rejected, so that a failing test cannot hang.
void whenModal(std::function<void(QWidget*)> answer) {
    QTimer::singleShot(0, qApp, [answer = std::move(answer)] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr) {
            ADD_FAILURE() << "no modal dialog";
            return;
        }
        answer(dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            qobject_cast<QDialog*>(dialog)->reject();
        }
    });
}

QString withoutMnemonic(QString text) {
    return text.remove(QLatin1Char('&'));
}

// Types a name into the file dialog and presses its accept button.
void typeName(QWidget* dialog, const QString& name) {
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
}

QRect centredOnScreen(QSize size) {
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(QGuiApplication::primaryScreen()->geometry().center());
    return placed;
}

class RealDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        earlierLocale = QLocale();
        ASSERT_TRUE(installFrenchTranslations(*qApp));
    }
    static void TearDownTestSuite() { QLocale::setDefault(earlierLocale); }
    static inline QLocale earlierLocale;

    QtDialogs dialogs{QStringLiteral("Varnoklvp")};
};

// Texts Debian's catalogue lacks for Qt 6: the file dialog's types and sizes.
TEST_F(RealDialogs, FileTypesAndSizesAreInFrench) {
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"),
              QStringLiteral("Dossier"));
    EXPECT_EQ(QLocale().formattedDataSize(3), QStringLiteral("3 octets"));
}

TEST_F(RealDialogs, OpenDialogIsInFrenchAndOffersTheLastFile) {
    QStringList buttons;
    QString nameLabel;
    QString offeredName;
    whenModal([&](QWidget* dialog) {
        ASSERT_NE(qobject_cast<QFileDialog*>(dialog), nullptr);
        for (const QAbstractButton* b : dialog->findChild<QDialogButtonBox*>()->buttons()) {
            buttons << withoutMnemonic(b->text());
        }
        nameLabel = withoutMnemonic(dialog->findChild<QLabel*>("fileNameLabel")->text());
        offeredName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        qobject_cast<QDialog*>(dialog)->reject();
    });

    EXPECT_EQ(dialogs.chooseHexFile(testing::fixture("crlf.hex")), std::nullopt);

    EXPECT_EQ(buttons, (QStringList{"Ouvrir", "Annuler"}));
    EXPECT_EQ(nameLabel, QStringLiteral("Nom de fichier :"));
    EXPECT_EQ(offeredName, QStringLiteral("crlf.hex"));
}

TEST_F(RealDialogs, OpenDialogTakesATypedNameOfAFileThatDoesNotExist) {
    const std::string missing = testing::fixture("missing.hex");
    whenModal([&](QWidget* dialog) { typeName(dialog, QString::fromStdString(missing)); });

    EXPECT_EQ(dialogs.chooseHexFile(""), missing);
}

TEST_F(RealDialogs, MessageBoxesAreCentredOnTheScreen) {
    using Show = void (QtDialogs::*)(const std::string&);
    for (const Show show : {&QtDialogs::message, &QtDialogs::confirmation, &QtDialogs::error}) {
        QRect placed;
        whenModal([&](QWidget* box) {
            placed = box->frameGeometry();
            qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
        });
        (dialogs.*show)("Programmation terminée.");
        EXPECT_EQ(placed, centredOnScreen(placed.size()));
    }
}

TEST_F(RealDialogs, ANoticeOffersProgrammerAndAnnulerAndSaysWhichWasPressed) {
    for (const auto button : {QMessageBox::Ok, QMessageBox::Cancel}) {
        QRect placed;
        QStringList buttons;
        QString caption;
        whenModal([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            placed = box->frameGeometry();
            caption = box->windowTitle();
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Cancel));
            for (const QAbstractButton* b : box->buttons()) {
                buttons << withoutMnemonic(b->text());
            }
            box->button(button)->click();
        });
        const bool accepted = dialogs.acceptNotice(
            "Le mot de configuration 0x1FDF protège toute la mémoire d'un PIC16F87xA. Programmer "
            "quand même ?");
        EXPECT_EQ(accepted, button == QMessageBox::Ok);
        EXPECT_EQ(caption, QStringLiteral("Varnoklvp"));
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"Annuler", "Programmer"}));
        EXPECT_EQ(placed, centredOnScreen(placed.size()));
    }
}

// The jumper prompt: OK stays the default, so that Enter goes on; every other way out cancels.
TEST_F(RealDialogs, ThePromptGoesOnOnlyOnOk) {
    const struct {
        const char* answer;
        std::function<void(QMessageBox*)> give;
        bool goesOn;
    } answers[] = {
        {"OK", [](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); }, true},
        {"Enter",
         [](QMessageBox* box) {
             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             QApplication::sendEvent(box, &enter);
         },
         true},
        {"Annuler", [](QMessageBox* box) { box->button(QMessageBox::Cancel)->click(); }, false},
        {"Escape",
         [](QMessageBox* box) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(box, &escape);
         },
         false},
        {"close box", [](QMessageBox* box) { box->close(); }, false},
    };
    for (const auto& a : answers) {
        QStringList buttons;
        QMessageBox::Icon icon = QMessageBox::Warning;
        bool okIsDefault = false;
        whenModal([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            icon = box->icon();
            okIsDefault = box->defaultButton() == box->button(QMessageBox::Ok);
            for (const QAbstractButton* b : box->buttons()) {
                buttons << withoutMnemonic(b->text());
            }
            a.give(box);
        });
        EXPECT_EQ(dialogs.promptWithCancel("Placer le cavalier en mode PRGM et appuyez sur OK !"),
                  a.goesOn)
            << a.answer;
        EXPECT_EQ(icon, QMessageBox::NoIcon);
        EXPECT_TRUE(okIsDefault);
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"Annuler", "OK"}));
    }
}

void pressKey(QMessageBox* box, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
}

// How a user answers a box with that icon, and the buttons it had, sorted.
template <class Ask>
QStringList answered(QtDialogs& dialogs, const std::function<void(QMessageBox*)>& give, Ask ask,
                     QMessageBox::Icon icon = QMessageBox::Question) {
    QStringList buttons;
    whenModal([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        EXPECT_EQ(box->icon(), icon);
        for (const QAbstractButton* b : box->buttons()) {
            buttons << withoutMnemonic(b->text());
        }
        give(box);
    });
    ask(dialogs);
    buttons.sort();
    return buttons;
}

// The stale file's question: Enter reloads; only "Non" programs the image shown, and every other
// way out runs nothing.
TEST_F(RealDialogs, TheQuestionOffersOuiNonAndAnnulerWhichEscapeAndTheCloseBoxAnswer) {
    const struct {
        const char* way;
        std::function<void(QMessageBox*)> give;
        Answer answer;
    } ways[] = {
        {"Oui", [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); }, Answer::Yes},
        {"Enter", [](QMessageBox* box) { pressKey(box, Qt::Key_Return); }, Answer::Yes},
        {"Non", [](QMessageBox* box) { box->button(QMessageBox::No)->click(); }, Answer::No},
        {"Annuler", [](QMessageBox* box) { box->button(QMessageBox::Cancel)->click(); },
         Answer::Cancel},
        {"Escape", [](QMessageBox* box) { pressKey(box, Qt::Key_Escape); }, Answer::Cancel},
        {"close box", [](QMessageBox* box) { box->close(); }, Answer::Cancel},
    };
    for (const auto& w : ways) {
        Answer answer = Answer::Yes;
        const QStringList buttons = answered(dialogs, w.give, [&](QtDialogs& d) {
            answer = d.question(
                "Le fichier a.hex a été modifié depuis son ouverture. Le recharger "
                "avant de programmer ?");
        });
        EXPECT_EQ(answer, w.answer) << w.way;
        EXPECT_EQ(buttons, (QStringList{"Annuler", "Non", "Oui"}));
    }
}

// Annuler is the default: Enter, Escape and the close box all run nothing.
TEST_F(RealDialogs, AGoOnQuestionGoesOnOnlyOnItsOwnButton) {
    const std::string goText = "Programmer l'image affichée";
    const struct {
        const char* way;
        std::function<void(QMessageBox*)> give;
        bool goesOn;
    } ways[] = {
        {"its button", [](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); }, true},
        {"Enter", [](QMessageBox* box) { pressKey(box, Qt::Key_Return); }, false},
        {"Annuler", [](QMessageBox* box) { box->button(QMessageBox::Cancel)->click(); }, false},
        {"Escape", [](QMessageBox* box) { pressKey(box, Qt::Key_Escape); }, false},
        {"close box", [](QMessageBox* box) { box->close(); }, false},
    };
    for (const auto& w : ways) {
        bool goesOn = !w.goesOn;
        const QStringList buttons = answered(dialogs, w.give, [&](QtDialogs& d) {
            goesOn = d.confirmGoOn("Le fichier a.hex n'existe plus : programmer l'image affichée ?",
                                   goText);
        });
        EXPECT_EQ(goesOn, w.goesOn) << w.way;
        EXPECT_EQ(buttons, (QStringList{"Annuler", QString::fromStdString(goText)}));
    }
}

// "Réessayer" beside "Annuler", the default: every way out but its own button gives up.
TEST_F(RealDialogs, ARetryIsOfferedOnlyByItsOwnButton) {
    const struct {
        const char* way;
        std::function<void(QMessageBox*)> give;
        bool again;
    } ways[] = {
        {"Réessayer", [](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); }, true},
        {"Enter", [](QMessageBox* box) { pressKey(box, Qt::Key_Return); }, false},
        {"Escape", [](QMessageBox* box) { pressKey(box, Qt::Key_Escape); }, false},
        {"close box", [](QMessageBox* box) { box->close(); }, false},
    };
    for (const auto& w : ways) {
        bool again = !w.again;
        const QStringList buttons = answered(
            dialogs, w.give,
            [&](QtDialogs& d) {
                again = d.offerRetry(
                    "La puce ne répond pas (identifiant lu 0x3FFF) : cavalier sur PRGM ? "
                    "alimentation ? LVP encore actif sur cette puce ?");
            },
            QMessageBox::Critical);
        EXPECT_EQ(again, w.again) << w.way;
        EXPECT_EQ(buttons, (QStringList{"Annuler", "Réessayer"}));
    }
}

// One button per choice and Annuler, the default: Enter, Escape and the close box choose nothing.
TEST_F(RealDialogs, AChoiceIsOneOfItsButtonsOrNoneOnAnnuler) {
    const std::vector<std::string> choices{"&PIC16F87x", "PIC16F87&xA"};
    const auto choiceButton = [](QMessageBox* box, const QString& text) {
        for (QAbstractButton* button : box->buttons()) {
            if (withoutMnemonic(button->text()) == text) {
                button->click();
            }
        }
    };
    const struct {
        const char* way;
        std::function<void(QMessageBox*)> give;
        std::optional<std::size_t> chosen;
    } ways[] = {
        {"first", [&](QMessageBox* box) { choiceButton(box, "PIC16F87x"); }, 0},
        {"second", [&](QMessageBox* box) { choiceButton(box, "PIC16F87xA"); }, 1},
        {"Annuler", [&](QMessageBox* box) { choiceButton(box, "Annuler"); }, std::nullopt},
        {"Enter", [](QMessageBox* box) { pressKey(box, Qt::Key_Return); }, std::nullopt},
        {"Escape", [](QMessageBox* box) { pressKey(box, Qt::Key_Escape); }, std::nullopt},
        {"close box", [](QMessageBox* box) { box->close(); }, std::nullopt},
    };
    for (const auto& w : ways) {
        std::optional<std::size_t> chosen = 7;
        const QStringList buttons = answered(dialogs, w.give, [&](QtDialogs& d) {
            chosen = d.choose("Quel PIC est sur la carte ?", choices);
        });
        EXPECT_EQ(chosen, w.chosen) << w.way;
        EXPECT_EQ(buttons, (QStringList{"Annuler", "PIC16F87x", "PIC16F87xA"}));
    }
}

TEST_F(RealDialogs, TypedMissingFileEndsInTheErrorReport) {
    RecordingPort port;
    VirtualTickClock clock;
    ApplicationWindows program(dialogs, port, clock);
    TForm1& form = program.Form1;
    const std::string missing = testing::fixture("missing.hex");
    QString report;
    whenModal([&](QWidget* dialog) {
        whenModal([&](QWidget* box) {
            report = box->windowTitle() + " | " + qobject_cast<QMessageBox*>(box)->text();
            qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
        });
        typeName(dialog, QString::fromStdString(missing));
    });

    form.findChild<QAction*>(QStringLiteral("OuvrirFichier1"))->trigger();

    EXPECT_EQ(report.toStdString(), "Varnoklvp | Impossible d'ouvrir le fichier " + missing + ".");
}

}  // namespace
}  // namespace varnok
