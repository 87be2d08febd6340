#pragma once
// Why a step of the equipment catalogue's loading or refresh failed. Nobody outside the catalogue
// sees these (a failed refresh keeps the previous catalogue and reports nothing); they name the
// point of failure in tests.

namespace mirvak {

enum class EquipmentFailure {
    badServerResponse,        // status other than 200, another scheme or host, declared length too big
    dataLengthExceedsMaximum, // a body or the preview total above its limit
    cannotParseResponse,      // a validation rule
    badURL,                   // sourceUrl not https with a host; a preview path not on the service
    cannotDecodeContentData,  // a preview too big, with another hash, or not a picture of 1...4096 px
    undecodableDocument,      // the document is not the catalogue's JSON form
    fileSystem,               // reading, writing, creating or renaming failed
    network,                  // connection, time-out, broken stream
    cancelled,                // the catalogue went away during the refresh
};

} // namespace mirvak
