#include "IcsReader.h"

#include "Cp1252.h"
#include "DateTimeTexts.h"
#include "IcalHandles.h"
#include "IcsWriter.h"
#include "KeyWords.h"

#include <QStringDecoder>
#include <algorithm>
#include <string>

namespace tasks {

namespace {

constexpr int kDescriptionWidth = 50;
constexpr int kKeysWidth = 60;
constexpr int kProgressEvery = 4096;  // lines

QString textOf(const char* utf8) { return QString::fromUtf8(utf8 ? utf8 : ""); }

// A text whose line breaks, CR LF or a lone CR or LF, are all line feeds.
QString lines(const char* utf8) { return textOf(utf8).replace("\r\n", "\n").replace('\r', '\n'); }

QString codePoint(char32_t code) { return "U+" + QString::number(code, 16).toUpper().rightJustified(4, '0'); }

// A control character other than a tab or a line feed. iCalendar text has no place for
// one, and libical leaves some of them out when it writes: a task holding one could
// never leave the list as it came in. On the list it would show as nothing.
bool isControl(QChar c) { return (c.unicode() < 0x20 && c != u'\t' && c != u'\n') || c.unicode() == 0x7F; }

// The first character of the text that the task list cannot store (outside the table's
// code page, or a control character), as the user should read it; nothing when every
// one fits.
std::optional<QString> unstorableCharacter(const QString& text) {
    if (const auto control = std::find_if(text.begin(), text.end(), isControl); control != text.end())
        return "a control character (" + codePoint(control->unicode()) + ")";
    if (dataset::toCp1252(text)) return std::nullopt;
    for (const char32_t code : text.toUcs4()) {
        const QString one = QString::fromUcs4(&code, 1);
        if (code > 0xFFFF || !dataset::toCp1252(one)) return QString("\u201C%1\u201D (%2)").arg(one, codePoint(code));
    }
    return QString();
}

// A summary as the list of tasks passed over names it: on one line, with a mark for each
// control character.
QString shownSummary(const QString& summary) {
    QString shown = QString(summary).replace(u'\n', u' ');
    std::replace_if(shown.begin(), shown.end(), isControl, QChar::ReplacementCharacter);
    return shown;
}

// The name a BEGIN or END line gives its component.
QString componentName(const std::string& line) {
    const size_t colon = line.find(':');
    return colon == std::string::npos ? QString() : QString::fromUtf8(line.substr(colon + 1)).trimmed().toUpper();
}

QString kindName(icalcomponent* component) {
    const icalcomponent_kind kind = icalcomponent_isa(component);
    const char* name = icalcomponent_kind_to_string(kind);
    return name && *name ? QString::fromLatin1(name) : QString("unknown component");
}

// The first error libical noted in the component or the ones inside it.
std::optional<QString> noted(icalcomponent* component) {
    if (!component) return std::nullopt;
    if (icalproperty* error = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY))
        return textOf(icalproperty_get_xlicerror(error));
    for (icalcomponent* inner = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); inner;
         inner = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        if (auto found = noted(inner)) return found;
    return std::nullopt;
}

QString ownProperty(icalcomponent* todo, const char* name) {
    for (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(todo, ICAL_X_PROPERTY))
        if (qstricmp(icalproperty_get_x_name(p), name) == 0) return textOf(icalproperty_get_x(p));
    return {};
}

// One VTODO made a task, or the reason it cannot be one.
class TodoMapping {
public:
    TodoMapping(icalcomponent* todo, int line, const QTimeZone& local, IcsContents& contents)
        : todo_(todo), line_(line), local_(local), contents_(contents) {}

    void run() {
        const QString summary = lines(icalcomponent_get_summary(todo_));
        QString oneLine = QString(summary).replace(u'\n', u' ');
        task_.description = oneLine.left(kDescriptionWidth);
        while (task_.description.endsWith(' ')) task_.description.chop(1);
        QStringList notes;
        if (oneLine.size() > kDescriptionWidth || oneLine != summary) notes << summary;
        const QString description = lines(icalcomponent_get_description(todo_));
        if (!description.isEmpty()) notes << description;
        if (!readWhen()) return;
        task_.done = icalcomponent_get_first_property(todo_, ICAL_COMPLETED_PROPERTY) != nullptr ||
                     icalcomponent_get_status(todo_) == ICAL_STATUS_COMPLETED;
        if (const QString rest = readKeys(); !rest.isEmpty()) notes << "Key words: " + rest;
        for (icalproperty* rule = icalcomponent_get_first_property(todo_, ICAL_RRULE_PROPERTY); rule;
             rule = icalcomponent_get_next_property(todo_, ICAL_RRULE_PROPERTY)) {
            const ical::Buffer text(icalproperty_get_value_as_string_r(rule));
            notes << "Repeats: " + textOf(text.get());
        }
        task_.notes = notes.join("\n\n");
        for (const QString* text : {&task_.description, &task_.notes, &task_.keys}) {
            if (const auto bad = unstorableCharacter(*text))
                return passOver(QString("it holds %1, which the task list cannot store").arg(*bad));
        }
        contents_.tasks.push_back({task_, line_});
    }

private:
    void passOver(const QString& reason) {
        contents_.passedOver.push_back({line_, shownSummary(lines(icalcomponent_get_summary(todo_))), reason});
    }

    // DUE, or else DTSTART, or else the date and time of Quillet's own properties; false
    // when the task was passed over for it.
    bool readWhen() {
        icalproperty* when = icalcomponent_get_first_property(todo_, ICAL_DUE_PROPERTY);
        if (!when) when = icalcomponent_get_first_property(todo_, ICAL_DTSTART_PROPERTY);
        if (!when) return readOwnWhen();
        const icaltimetype value = icalproperty_get_datetime_with_component(when, todo_);
        if (icaltime_is_null_time(value)) return true;
        const QString written = textOf(icaltime_as_ical_string(value));
        QDate date(value.year, value.month, value.day);
        QTime time;
        // libical takes any day number of a month: one that does not exist is refused
        // before a zone could turn it into another day.
        if (!isRealDay(date) || (!value.is_date && !QTime(value.hour, value.minute, value.second).isValid()))
            return refuseDate(written);
        if (!value.is_date) {
            time = QTime(value.hour, value.minute);
            if (icaltimezone* zone = zoneOf(when, value)) {
                // The zone's offset comes from libical, the counting of days from Qt:
                // libical counts a day too many after February in the century years
                // before 1800 that have no 29 February.
                icaltimetype at = value;
                int daylight = 0;
                const int offset = icaltimezone_get_utc_offset(zone, &at, &daylight);
                const QDateTime there(date, QTime(value.hour, value.minute, value.second), Qt::UTC);
                const QDateTime here = there.addSecs(-offset).toTimeZone(local_);
                date = here.date();
                time = QTime(here.time().hour(), here.time().minute());
            }
        }
        if (!value.is_date && !time.isValid()) return refuseDate(written);
        if (!takeDate(date, written)) return false;
        if (time.isValid()) task_.time = storedTime(time);
        return true;
    }

    // The date and time as Quillet writes them where iCalendar has no place for them,
    // read exactly as written.
    bool readOwnWhen() {
        if (const QString date = ownProperty(todo_, IcsWriter::DateProperty); !date.isEmpty()) {
            const QDate read = QDate::fromString(date, "yyyyMMdd");
            if (storedDate(read) != date) return refuseDate(date);
            if (!takeDate(read, date)) return false;
        }
        if (const QString time = ownProperty(todo_, IcsWriter::TimeProperty); !time.isEmpty()) {
            const QTime read = QTime::fromString(time, "HH:mm");
            if (storedTime(read) != time) {
                passOver(QString("its time %1 is no time of day").arg(time));
                return false;
            }
            task_.time = time;
        }
        return true;
    }

    static bool isRealDay(const QDate& date) { return date.isValid() && date.year() >= 1 && date.year() <= 9999; }

    // Takes the date, or passes the task over when the list cannot hold it: a year
    // before its earliest would be read back in this century.
    bool takeDate(const QDate& date, const QString& written) {
        if (!isRealDay(date)) return refuseDate(written);
        if (date.year() < kEarliestYear) {
            passOver(QString("its date %1 lies before the year %2, which the task list cannot hold")
                         .arg(written)
                         .arg(kEarliestYear));
            return false;
        }
        task_.date = storedDate(date);
        return true;
    }

    bool refuseDate(const QString& written) {
        passOver(QString("its date %1 is no real day").arg(written));
        return false;
    }

    // The zone of a time that names one; null for a floating time, or for a zone that
    // neither the file nor the system knows (then the time stays as written).
    icaltimezone* zoneOf(icalproperty* when, const icaltimetype& value) {
        // libical hands out its zones as constant, yet asks for them otherwise when it
        // answers their offsets (it fills in their changes as they are asked for).
        if (value.zone) return const_cast<icaltimezone*>(value.zone);
        icalparameter* named = icalproperty_get_first_parameter(when, ICAL_TZID_PARAMETER);
        if (!named) return nullptr;
        const char* tzid = icalparameter_get_tzid(named);
        if (icaltimezone* known = icaltimezone_get_builtin_timezone(tzid)) return known;
        contents_.remarks << QString("line %1: the time zone %2 is not known, so the time of \"%3\" is kept as written")
                                 .arg(line_)
                                 .arg(textOf(tzid), task_.description);
        return nullptr;
    }

    // The key words that fit, joined by ", "; answers the ones that did not.
    QString readKeys() {
        QStringList words;
        for (icalproperty* p = icalcomponent_get_first_property(todo_, ICAL_CATEGORIES_PROPERTY); p;
             p = icalcomponent_get_next_property(todo_, ICAL_CATEGORIES_PROPERTY))
            words << KeyWordsOf(textOf(icalproperty_get_categories(p)));
        // Key words that were typed otherwise than ", " joins them come back as typed.
        const QString typed = ownProperty(todo_, IcsWriter::KeysProperty);
        if (!typed.isEmpty() && KeyWordsOf(typed) == words && typed.size() <= kKeysWidth) {
            task_.keys = typed;
            return {};
        }
        QStringList rest;
        for (const QString& word : words) {
            const QString longer = task_.keys.isEmpty() ? word : task_.keys + ", " + word;
            if (rest.isEmpty() && longer.size() <= kKeysWidth) task_.keys = longer;
            else rest << word;
        }
        return rest.join(", ");
    }

    icalcomponent* todo_;
    int line_;
    const QTimeZone& local_;
    IcsContents& contents_;
    TaskRecord task_;
};

// The file's lines as libical takes them: split at line feeds (a carriage return before
// one is dropped) and unfolded (a line that starts with a blank or a tab continues the
// one before it, without that character).
class ContentLines {
public:
    explicit ContentLines(QByteArrayView bytes) : bytes_(bytes) {
        if (bytes_.startsWith("\xEF\xBB\xBF")) at_ = 3;  // the UTF-8 byte order mark
    }

    // The next line that holds anything, with the number of the line where it starts;
    // false at the end, or at a line that is not UTF-8 text (then error() says so).
    bool next(std::string& line, int& number) {
        line.clear();
        while (true) {
            if (pending_) {
                line.assign(pending_->data(), static_cast<size_t>(pending_->size()));
                number = pendingNumber_;
                pending_.reset();
            } else if (!readPhysical(line, number)) {
                return false;
            }
            QByteArrayView more;
            int moreNumber = 0;
            while (peekPhysical(more, moreNumber) && !more.isEmpty() && (more[0] == ' ' || more[0] == '\t')) {
                line.append(more.data() + 1, static_cast<size_t>(more.size() - 1));
                pending_.reset();
            }
            if (!error_.isEmpty()) return false;
            if (!line.empty()) return true;
        }
    }
    const QString& error() const { return error_; }
    int errorLine() const { return errorLine_; }
    double fraction() const { return bytes_.isEmpty() ? 1.0 : static_cast<double>(at_) / static_cast<double>(bytes_.size()); }
    int lastLine() const { return physical_; }

private:
    bool readPhysical(std::string& line, int& number) {
        QByteArrayView view;
        if (!takePhysical(view, number)) return false;
        line.assign(view.data(), static_cast<size_t>(view.size()));
        return true;
    }
    bool peekPhysical(QByteArrayView& view, int& number) {
        if (!pending_) {
            QByteArrayView taken;
            if (!takePhysical(taken, pendingNumber_)) return false;
            pending_ = taken;
        }
        view = *pending_;
        number = pendingNumber_;
        return true;
    }
    bool takePhysical(QByteArrayView& view, int& number) {
        if (at_ >= bytes_.size() || !error_.isEmpty()) return false;
        qsizetype end = bytes_.indexOf('\n', at_);
        if (end < 0) end = bytes_.size();
        view = bytes_.sliced(at_, end - at_);
        at_ = end + 1;
        number = ++physical_;
        if (view.endsWith('\r')) view.chop(1);
        if (!isText(view)) {
            error_ = "this line is not text (iCalendar files are UTF-8 text)";
            errorLine_ = number;
            return false;
        }
        return true;
    }
    static bool isText(QByteArrayView view) {
        bool ascii = true;
        for (const char c : view) {
            if (c == '\0') return false;
            if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
        }
        if (ascii) return true;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        [[maybe_unused]] const QString decoded = utf8(view);
        return !utf8.hasError();
    }

    QByteArrayView bytes_;
    qsizetype at_ = 0;
    int physical_ = 0;
    std::optional<QByteArrayView> pending_;
    int pendingNumber_ = 0;
    QString error_;
    int errorLine_ = 0;
};

struct OpenComponent {
    QString name;
    int line;
};

// What libical finds wrong with a line, read alone inside a component of its own.
QString whatIsWrongWith(const std::string& line) {
    if (line.size() > 4 && qstrnicmp(line.data(), "END:", 4) == 0) return "END:" + componentName(line) + " closes nothing";
    const ical::Parser probe(icalparser_new());
    std::string lines[] = {"BEGIN:VTODO", line, "END:VTODO"};
    ical::Component read;
    for (std::string& l : lines)
        if (icalcomponent* done = icalparser_add_line(probe.get(), l.data())) read.reset(done);
    return noted(read.get()).value_or("this line cannot be read");
}

bool beginsComponent(const std::string& line) {
    return line.size() > 6 && qstrnicmp(line.data(), "BEGIN:", 6) == 0;
}

// Reads the lines through libical. Each component inside a VCALENDAR goes to a parser of
// its own and is read as soon as it ends, so that libical never holds more than one of
// them: a file of any size costs little more memory than its tasks. The time zones the
// calendar defines are kept beside it for the tasks that come after them.
class IcsReading {
public:
    IcsReading(QByteArrayView bytes, const QTimeZone& local, const std::function<void(double)>& progress)
        : lines_(bytes), local_(local), progress_(progress), calendarParser_(icalparser_new()) {}

    IcsContents run() {
        std::string line;
        int number = 0, count = 0;
        while (!contents_.error && lines_.next(line, number)) {
            feed(line, number);
            if (progress_ && ++count % kProgressEvery == 0) progress_(lines_.fraction());
        }
        if (!contents_.error && !lines_.error().isEmpty()) fail(lines_.errorLine(), lines_.error());
        if (!contents_.error && !open_.empty())
            fail(lines_.lastLine(), QString("the file ends inside the %1 begun at line %2: it is cut short")
                                        .arg(open_.back().name)
                                        .arg(open_.back().line));
        if (!contents_.error && !calendars_)
            fail(1, "this is not an iCalendar file: it holds no BEGIN:VCALENDAR");
        if (contents_.error) {
            contents_.tasks.clear();
            contents_.passedOver.clear();
            contents_.ignored.clear();
            contents_.remarks.clear();
        }
        return std::move(contents_);
    }

private:
    // Lines of the calendar itself go to the calendar's parser; a component inside it,
    // from its BEGIN line to its END, to a parser of its own.
    void feed(std::string& line, int number) {
        const bool inCalendar = !open_.empty() && open_.front().name == "VCALENDAR";
        if (!childParser_ && open_.size() == 1 && inCalendar && beginsComponent(line))
            childParser_.reset(icalparser_new());
        icalparser* parser = childParser_ ? childParser_.get() : calendarParser_.get();
        ical::Component done(icalparser_add_line(parser, line.data()));
        const icalparser_state state = icalparser_get_state(parser);
        if (state == ICALPARSER_ERROR) return fail(number, noted(done.get()).value_or(whatIsWrongWith(line)));
        if (state == ICALPARSER_BEGIN_COMP) return open_.push_back({componentName(line), number});
        if (state != ICALPARSER_END_COMP && !done) return;
        const QString name = componentName(line);
        if (open_.empty()) return fail(number, "END:" + name + " closes nothing");
        const OpenComponent closed = open_.back();
        if (name != closed.name)
            return fail(number,
                        QString("END:%1 does not close the %2 begun at line %3").arg(name, closed.name).arg(closed.line));
        open_.pop_back();
        if (!done) return;
        if (childParser_) {
            childParser_.reset();
            return readChild(std::move(done), closed.line);
        }
        readRoot(done.get(), closed.line);
    }

    void readRoot(icalcomponent* root, int line) {
        if (icalcomponent_isa(root) != ICAL_VCALENDAR_COMPONENT)
            return fail(line, QString("a %1 stands outside of any VCALENDAR").arg(kindName(root)));
        ++calendars_;
        if (const auto error = noted(root)) return fail(line, *error);
        zones_.reset();
    }

    void readChild(ical::Component child, int line) {
        if (const auto error = noted(child.get())) return fail(line, *error);
        // Inside a calendar of its own that holds the zones defined so far, where
        // libical looks for the zones its times name.
        if (!zones_) zones_.reset(icalcomponent_new_vcalendar());
        icalcomponent* c = child.get();
        switch (icalcomponent_isa(c)) {
        case ICAL_VTIMEZONE_COMPONENT: icalcomponent_add_component(zones_.get(), child.release()); return;
        case ICAL_VTODO_COMPONENT:
            icalcomponent_add_component(zones_.get(), c);
            TodoMapping(c, line, local_, contents_).run();
            icalcomponent_remove_component(zones_.get(), c);
            break;
        default: ++contents_.ignored[kindName(c)]; break;
        }
        countInner(c);
    }

    void countInner(icalcomponent* component) {
        for (icalcomponent* inner = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); inner;
             inner = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
            ++contents_.ignored[kindName(inner)];
            countInner(inner);
        }
    }

    void fail(int line, const QString& message) {
        if (!contents_.error) contents_.error = IcsError{line, message};
    }

    ContentLines lines_;
    const QTimeZone& local_;
    const std::function<void(double)>& progress_;
    ical::Parser calendarParser_;
    ical::Parser childParser_;      // of the component being read inside the calendar
    ical::Component zones_;         // the calendar's time zones so far
    std::vector<OpenComponent> open_;
    int calendars_ = 0;
    IcsContents contents_;
};

}  // namespace

IcsContents ReadIcs(QByteArrayView bytes, const QTimeZone& local, const std::function<void(double)>& progress) {
    icalerror_set_errors_are_fatal(0);
    return IcsReading(bytes, local, progress).run();
}

}  // namespace tasks
