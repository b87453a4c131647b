// The settings panel: shows the settings (settings.js) in the page's form, with a field for the key
// of each action, checks each change the player makes there (or by key) and keeps it in
// localStorage, and says in the panel's note what was refused or could not be kept. The page reads
// the settings in force from `settings`.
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
    const { settings, message } = this.table.Change(name, value);
    this.settings = settings;
    this.note.textContent = message === null ? "" : `${message}.`;
    try {
      window.localStorage.setItem(kStorageKey, this.table.Stored(this.settings));
    } catch {
      this.note.textContent = "The browser keeps no settings for this page; they last until it is closed.";
    }
    this.Show();
    this.changed();
  }

  // A field for each key binding, before the note: "fire [space]".
  AddKeyFields() {
    const fields = document.createElement("fieldset");
    const legend = document.createElement("legend");
    legend.textContent = `Keys (${this.table.KeyNameForm()})`;
    fields.append(legend);
    for (const name of this.table.KeyRows()) {
      const label = document.createElement("label");
      const input = document.createElement("input");
      input.name = name;
      input.type = "text";
      input.size = 9;
      input.autocomplete = "off";
      label.append(`${name.slice("key-".length).replaceAll("-", " ")} `, input);
      fields.append(label);
    }
    this.form.insertBefore(fields, this.note);
  }

  // Reads the stored settings through the module `game`'s table, fills the form, explains what was
  // wrong with the stored settings, and takes the form's changes.
  Listen(game) {
    this.table = new SettingsTable(game);
    this.AddKeyFields();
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
