// The settings panel: shows the settings (settings.js) in the page's form, checks each change the
// player makes there (or by key) and keeps it in localStorage, and says in the panel's note what
// was refused or could not be kept. The page reads the settings in force from `settings`.
import { SettingsTable, kStorageKey } from "./settings.js";

function ReadStorage() {
  try {
    return window.localStorage.getItem(kStorageKey);
  } catch {
    return null;
  }
}

export class SettingsPanel {
  // `changed()` runs after every change, taken or refused. Until Listen, no setting is read.
  constructor(form, note, changed) {
    this.form = form;
    this.note = note;
    this.changed = changed;
    this.table = null;
    this.settings = {};
  }

  Show() {
    for (const element of this.form.elements) {
      if (!Object.hasOwn(this.settings, element.name)) continue;
      const value = this.settings[element.name];
      if (element.type === "checkbox") element.checked = value;
      else element.value = String(value);
    }
  }

  Change(name, value) {
    if (this.table === null) return;
    const checked = this.table.Check(name, value);
    if (checked.message !== undefined) {
      this.note.textContent = `${checked.message}.`;
    } else {
      this.settings = { ...this.settings, [name]: checked.value };
      this.note.textContent = "";
      try {
        window.localStorage.setItem(kStorageKey, this.table.Stored(this.settings));
      } catch {
        this.note.textContent = "The browser keeps no settings for this page; they last until it is closed.";
      }
    }
    this.Show();
    this.changed();
  }

  // Reads the stored settings through the module `game`'s table, fills the form, explains what was
  // wrong with the stored settings, and takes the form's changes.
  Listen(game) {
    this.table = new SettingsTable(game);
    const stored = this.table.Parse(ReadStorage());
    this.settings = stored.settings;
    this.Show();
    // One line for each thing the stored settings could not give.
    this.note.replaceChildren();
    stored.errors.forEach((error, i) => {
      if (i > 0) this.note.append(document.createElement("br"));
      this.note.append(`${error}.`);
    });
    this.form.addEventListener("submit", (event) => event.preventDefault());
    this.form.addEventListener("change", (event) => {
      const element = event.target;
      if (!element.name) return;
      let value;
      if (element.type === "checkbox") value = element.checked;
      else if (element.type === "number" || element.name === "start-mode") value = element.value === "" ? NaN : Number(element.value);
      else value = element.value;
      this.Change(element.name, value);
    });
  }
}
