#pragma once

class QCoreApplication;

namespace varnok {

// Puts Qt's own texts (standard dialogs, buttons, Qt's messages) and the locale's formats in
// French, from Qt's translations (Debian's qt6-translations-l10n). Without them installed, Qt's
// texts stay in English; returns whether they were found.
bool installFrenchTranslations(QCoreApplication& application);

}  // namespace varnok
