// TEMPORARY: shows the current level's question at the top of the screen, standing in for the
// in-game HUD and its translated texts until they exist. Remove it when the HUD lands.
#pragma once

#include <string>
#include <vector>

#include "foundation/EventDispatcher.h"
#include "platform/core/Object.h"
#include "platform/serialize/Reflect.h"
#include "platform/ui/Graphic.h"

struct QuestionEntry {
    std::string stage;  // stage name, e.g. "Level_1"
    std::string text;   // the question in English
    static void Fields(engine::FieldList<QuestionEntry>& f) {
        f.Add("stage", &QuestionEntry::stage).Add("text", &QuestionEntry::text);
    }
};

struct QuestionTable {
    std::vector<QuestionEntry> questions;
    static void Fields(engine::FieldList<QuestionTable>& f) {
        f.Add("questions", &QuestionTable::questions);
    }
};

class TemporaryQuestionLabel : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> label;
    engine::ContentId questionsFile;  // "data/Questions"

    static void Fields(engine::FieldList<TemporaryQuestionLabel>& f) {
        f.Add("label", &TemporaryQuestionLabel::label)
            .Add("questionsFile", &TemporaryQuestionLabel::questionsFile);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LevelContentHandler(const EventParam& payload);
    // The question of a stage, empty when the table has none.
    std::string QuestionFor(const std::string& stage) const;

  private:
    QuestionTable table_;
};
