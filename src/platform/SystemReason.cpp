#include "platform/SystemReason.h"

#include <cerrno>
#include <cstring>

namespace varnok {

std::string systemReason(int error) {
    switch (error) {
        case ENOENT:
            return "fichier ou dossier introuvable";
        case EACCES:
        case EPERM:
            return "permission refusée";
        case EISDIR:
            return "c'est un dossier";
        case ENOTDIR:
            return "un élément du chemin n'est pas un dossier";
        case ELOOP:
            return "trop de liens symboliques";
        case ENAMETOOLONG:
            return "nom trop long";
        case ENODEV:
        case ENXIO:
            return "périphérique absent";
        case EIO:
            return "erreur d'entrée-sortie";
        case ENOSPC:
            return "plus de place sur le disque";
        case EFBIG:
            return "fichier trop grand";
        case EROFS:
            return "système de fichiers en lecture seule";
        case EMFILE:
        case ENFILE:
            return "trop de fichiers ouverts";
        default:
            return std::strerror(error);
    }
}

}  // namespace varnok
