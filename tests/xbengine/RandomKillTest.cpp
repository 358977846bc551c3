// A child process changes the task table at random (appends, edits with new notes,
// deletions, packs and index rebuilds, each committed) and reports each change before it
// starts and once it has returned; the parent kills it at a random moment, opens the
// table as the program does and checks it against the changes reported: every change
// that returned is there, the one in progress is there whole or not at all, every task
// has its own note, the date order lists each visible task once, and every tag is true
// to the table. QUILLET_LONG=1 runs ten times as many cycles.

#include "PosixFile.h"
#include "TableBuilder.h"
#include "xbengine.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Tasks = std::map<int, std::string>;  // task id → description

std::string noteOf(const std::string& description) {
    const size_t spread = std::hash<std::string>{}(description) % 300;
    return "note of " + description + std::string(spread, '.');
}

std::string idText(int id) { return "id" + std::to_string(id); }

void putTask(int id, const std::string& description) {
    char date[9], time[6];
    std::snprintf(date, sizeof date, "2026%02d%02d", 1 + id % 12, 1 + id % 28);
    std::snprintf(time, sizeof time, "%02d:%02d", id % 24, id % 60);
    xb_Replace("DATE", XB_REPLACE_TEXT, date);
    xb_Replace("TIME", XB_REPLACE_TEXT, id % 5 ? time : "");
    xb_Replace("DESCRIPT", XB_REPLACE_TEXT, description.c_str());
    xb_Replace("KEYS", XB_REPLACE_TEXT, idText(id).c_str());
    xb_Replace("NOTE", XB_REPLACE_MEMO, noteOf(description).c_str());
}

// The child: changes the table until it is killed, writing "B op id description" before
// each change and "C" once it has returned.
[[noreturn]] void changeForever(const std::string& table, int writeEnd, unsigned seed, int nextId) {
    auto say = [&](const std::string& line) {
        const std::string text = line + "\n";
        if (::write(writeEnd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ::_exit(3);
    };
    auto check = [&](int ok) {
        if (!ok) {
            say(std::string("F ") + xb_ErrorText());
            ::_exit(4);
        }
    };
    xb_SetDeleted(1);
    openTaskTable(table);
    std::mt19937 random(seed);
    for (int version = 0;; ++version) {
        const unsigned what = random() % 100;
        const long count = xb_RecCount();
        long recno = count ? 1 + static_cast<long>(random() % static_cast<unsigned long>(count)) : 0;
        if (recno) {
            check(xb_Go(recno));
            if (xb_Deleted()) recno = 0;
        }
        const int id = recno ? std::atoi(xb_GetTrimString("KEYS") + 2) : 0;
        if (what < 30 || !recno) {
            const std::string description = "task " + std::to_string(nextId) + " new";
            say("B A " + std::to_string(nextId) + " " + description);
            check(xb_AppendBlank());
            putTask(nextId++, description);
            check(xb_Commit());
        } else if (what < 65) {
            const std::string description = "task " + std::to_string(id) + " v" + std::to_string(version);
            say("B E " + std::to_string(id) + " " + description);
            putTask(id, description);
            check(xb_Commit());
        } else if (what < 93) {
            say("B D " + std::to_string(id));
            check(xb_Delete());
            check(xb_Commit());
        } else if (what < 98) {
            say("B P");
            check(xb_Pack());
        } else {
            say("B R");
            xb_SetDeleted(0);
            check(xb_CloseIndexes());
            xb::removeFile(table.substr(0, table.size() - 3) + "CDX");
            check(xb_Pack());
            buildTaskTags();
            xb_SetDeleted(1);
        }
        say("C");
    }
}

struct Change {
    char op = 0;
    int id = 0;
    std::string description;
};

// Applies a change that returned to what the table held.
void applyChange(const Change& c, Tasks& tasks) {
    if (c.op == 'A' || c.op == 'E') tasks[c.id] = c.description;
    if (c.op == 'D') tasks.erase(c.id);
}

class RandomKills : public EngineTest {
protected:
    std::string table() const { return dir.file("QUILL.DBF"); }

    // The visible tasks as the program lists them, in date and time order.
    Tasks listed() {
        Tasks tasks;
        xb_SetOrder(xb_TagArea("DATETIME"));
        std::string previousKey;
        for (xb_GoTop(); !xb_Eof(); xb_Skip(1)) {
            const int id = std::atoi(xb_GetTrimString("KEYS") + 2);
            const std::string description = xb_GetTrimString("DESCRIPT");
            EXPECT_EQ(memoText("NOTE"), noteOf(description)) << "task " << id;
            EXPECT_TRUE(tasks.emplace(id, description).second) << "task " << id << " is listed twice";
            const std::string key = std::string(xb_GetString("DATE")) + xb_GetString("TIME");
            EXPECT_LE(previousKey, key) << "task " << id << " is out of order";
            previousKey = key;
        }
        return tasks;
    }
};

TEST_F(RandomKills, EveryChangeThatReturnedSurvivesAKill) {
    const int cycles = std::getenv("QUILLET_LONG") ? 10000 : 1000;
    createTable(table(), taskFields());
    buildTaskTags();
    Tasks tasks;
    int nextId = 1;
    for (; nextId <= 50; ++nextId) {
        xb_AppendBlank();
        putTask(nextId, "task " + std::to_string(nextId) + " new");
        tasks[nextId] = "task " + std::to_string(nextId) + " new";
    }
    closeEverything();
    std::mt19937 random(2026);
    for (int cycle = 0; cycle < cycles; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeEnds[0]);
            changeForever(table(), pipeEnds[1], random(), nextId);
        }
        ::close(pipeEnds[1]);
        ::usleep(random() % 20000);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        std::string said;
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
        ::close(pipeEnds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << said;

        std::optional<Change> inProgress;
        std::istringstream lines(said);
        for (std::string line; std::getline(lines, line);) {
            if (line.empty()) continue;
            if (line[0] == 'F') ADD_FAILURE() << "a change failed: " << line.substr(2);
            if (line[0] == 'B') {
                Change c;
                std::istringstream fields(line.substr(2));
                fields >> c.op >> c.id;
                std::getline(fields >> std::ws, c.description);
                inProgress = c;
            } else if (line[0] == 'C' && inProgress) {
                applyChange(*inProgress, tasks);
                if (inProgress->op == 'A') nextId = std::max(nextId, inProgress->id + 1);
                inProgress.reset();
            }
        }
        xb_SetDeleted(1);
        openTaskTable(table());
        const Tasks seen = listed();
        Tasks after = tasks;
        if (inProgress) applyChange(*inProgress, after);
        ASSERT_TRUE(seen == tasks || seen == after) << "the tasks differ from those the changes left";
        ASSERT_EQ(checkAllTags(), "");
        closeEverything();
        tasks = seen;
        if (inProgress && inProgress->op == 'A') nextId = std::max(nextId, inProgress->id + 1);
    }
}

}  // namespace
