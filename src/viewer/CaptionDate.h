#pragma once
// The date line under a photo's name in the caption: a year-month-day text and the translation key
// that names which date it is (the capture date, or another recorded date, or the file's
// modification date). The window controller reads it with the metadata readers and hands it over in
// this form, so the viewer needs nothing of them.
//
// A plain value; any thread.

#include <QString>

namespace mirvak {

struct CaptionDate {
    // The key the capture date is named by; a line with it shows the day alone.
    static constexpr const char *captureDateKey = "拍攝日期";

    QString text;  // yyyy-MM-dd
    QString label; // the translation key itself, looked up when shown

    // The day alone for the capture date (decided on the key, before any lookup); otherwise the
    // looked-up label, " · " and the day.
    QString displayText() const;
    // The looked-up label, ": " and the day, also for the capture date.
    QString accessibleText() const;

    friend bool operator==(const CaptionDate &, const CaptionDate &) = default;
};

} // namespace mirvak
