#pragma once

#include "host/db/UID.h"
#include "host/text/TableData.h"
#include "host/text/TableTypes.h"
#include "host/text/TextChars.h"

#include <string>
#include <utility>
#include <vector>

class Database;
class StoryImpl;
class TableModelImpl;

// The structural changes of a table, made together on the table and on its text in the
// story, inside a command. Each returns false with the reason in GetError when the change
// does not fit the table, having changed nothing.
class TableEditor {
public:
    TableEditor(Database* db, UID table);

    // A new table of single empty cells at the index of the story; invalid on failure.
    static UID Create(Database* db, UID story, TextIndex at, int32_t headerRows, int32_t bodyRows, int32_t footerRows,
                      int32_t columns, double rowHeight, double columnWidth, std::string* error);

    bool IsValid() const { return fTable && fStory; }
    const std::string& GetError() const { return fError; }

    bool InsertRows(int32_t at, int32_t count, double height);
    bool DeleteRows(int32_t first, int32_t count);
    bool Merge(const GridArea& area);
    bool DeleteTable();

    // Brings the table's frames to one per body row (at least one), each anchored with the
    // table, and gives every cell an element when the table has one.
    void Settle();

private:
    bool Fail(std::string reason);
    // Replaces the cells by new ones; origin gives for each new cell the index of the old
    // cell it is (-1: a new, empty cell). Old cells no new cell names lose their text.
    void ReplaceCells(std::vector<TableCell> cells, const std::vector<int32_t>& origin);
    // Takes the rows of the changed copy and the cells (each with the index of the old cell
    // it is, -1 for a new one) after filling the gaps, then settles the frames.
    void CommitRows(TableData& next, std::vector<std::pair<TableCell, int32_t>>& cells);
    // Moves the characters [start, end) of the story to the index (before start), with
    // what is anchored in them.
    void MoveText(TextIndex start, TextIndex end, TextIndex to);

    Database* fDb;
    UID fTableUID;
    TableModelImpl* fTable = nullptr;
    StoryImpl* fStory = nullptr;
    std::string fError;
};
