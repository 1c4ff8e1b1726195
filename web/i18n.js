// Every word the page itself shows or has read aloud, in the game's three
// languages, and how the page picks one. The game's own text comes from the
// game (its catalog for the language, fetched by language.js).

import { languageOfBrowser } from './bridge.js';

export const LANGUAGES = ['zh-CN', 'zh-TW', 'en'];

// Each language named in itself, for the language setting.
export const LANGUAGE_NAMES = { 'zh-CN': '简体中文', 'zh-TW': '繁體中文', en: 'English' };

const WORDS = {
  'zh-CN': {
    title: '规则怪谈 rulehorror：中文规则怪谈文字冒险',
    heading: '规则怪谈',
    description: '规则怪谈：逐字打出的中文规则怪谈文字冒险，可在手机上点按游玩。A Chinese rule-horror text adventure.',
    about: '规则怪谈 rulehorror：逐字打出、伴有打字声的中文规则怪谈文字冒险。用单个按键作答（字母、W A S D、数字），' +
      '或点下方的按钮。决斗按真实时间计时，游玩时请让本页保持可见。\nAnswer with single keys (letters, W A S D, ' +
      'digits) or the buttons. Keep this tab visible while you play: the duel runs on a real clock.',
    start: '按任意键或点击开始。Press any key or click to start.',
    startSpoken: '按任意键或点击开始。',
    failed: 'The game could not be loaded.',
    ended: '游戏已结束，重新载入本页即可再玩。The game has ended: reload the page to play again.',
    keyInput: '键盘输入：直接按键作答',
    controls: '可选操作',
    go: '继续',
    word: '输入：',
    ok: '确定',
    noDelay: '0（无间隔）',
    up: '上', left: '左', down: '下', right: '右',
    keyboard: '键盘',
    keyboardLabel: '打开键盘，按任意键',
    copyCode: '复制存档码',
    copied: '存档码已复制',
    notCopied: '无法复制：请长按存档码选择它',
    moreTime: '更多时间：决斗的格挡时限延长为十倍（More time: ten times as long to block in the duel）',
    textSize: '文字大小',
    sizes: ['小', '中', '大', '特大'],
    language: '语言（Language）',
    languageLater: '新的语言在重新载入本页后生效。',
    recording: '录像',
    download: '下载录像',
    downloadTitle: 'Download the recording of this run',
    open: '回放录像…',
    openTitle: 'Replay a recording (or drop one on the page)',
    fast: '快放',
    loaded: (name) => '已载入录像 ' + name + '：按任意键或点击开始回放。',
    tooBig: '录像太大，不是本游戏录的。',
    notHanded: '录像无法交给页面：请重新载入页面后再打开它。',
    unreadable: '无法读取这个文件。',
    keepVisible: '决斗按真实时间计时，请让本页保持可见。',
    replaceRunning: (name) => '回放录像 ' + name + ' 会结束正在进行的这局游戏。',
    replaceYes: '结束这局，回放',
    replaceNo: '继续这局',
    storageBlocked: '浏览器不允许本页使用存储，这次游戏的收集不会被保存。',
    storageAside: (name) => '收集记录被另一处改写成本页读不懂的内容，已另存为' + name + '。',
  },
  'zh-TW': {
    title: '規則怪談 rulehorror：中文規則怪談文字冒險',
    heading: '規則怪談',
    description: '規則怪談：逐字打出的中文規則怪談文字冒險，可在手機上點按遊玩。',
    about: '規則怪談 rulehorror：逐字打出、伴有打字聲的中文規則怪談文字冒險。用單個按鍵作答（字母、W A S D、數字），' +
      '或點下方的按鈕。決鬥按真實時間計時，遊玩時請讓本頁保持可見。',
    start: '按任意鍵或點擊開始。',
    startSpoken: '按任意鍵或點擊開始。',
    failed: '遊戲無法載入。',
    ended: '遊戲已結束，重新載入本頁即可再玩。',
    keyInput: '鍵盤輸入：直接按鍵作答',
    controls: '可選操作',
    go: '繼續',
    word: '輸入：',
    ok: '確定',
    noDelay: '0（無間隔）',
    up: '上', left: '左', down: '下', right: '右',
    keyboard: '鍵盤',
    keyboardLabel: '打開鍵盤，按任意鍵',
    copyCode: '複製存檔碼',
    copied: '存檔碼已複製',
    notCopied: '無法複製：請長按存檔碼選取它',
    moreTime: '更多時間：決鬥的格擋時限延長為十倍',
    textSize: '文字大小',
    sizes: ['小', '中', '大', '特大'],
    language: '語言（Language）',
    languageLater: '新的語言在重新載入本頁後生效。',
    recording: '錄影',
    download: '下載錄影',
    downloadTitle: '下載這一局的錄影',
    open: '重播錄影…',
    openTitle: '重播一段錄影（也可以把檔案拖到頁面上）',
    fast: '快轉',
    loaded: (name) => '已載入錄影 ' + name + '：按任意鍵或點擊開始重播。',
    tooBig: '錄影太大，不是本遊戲錄的。',
    notHanded: '錄影無法交給頁面：請重新載入頁面後再開啟它。',
    unreadable: '無法讀取這個檔案。',
    keepVisible: '決鬥按真實時間計時，請讓本頁保持可見。',
    replaceRunning: (name) => '重播錄影 ' + name + ' 會結束正在進行的這局遊戲。',
    replaceYes: '結束這局，重播',
    replaceNo: '繼續這局',
    storageBlocked: '瀏覽器不允許本頁使用儲存空間，這次遊戲的收集不會被保存。',
    storageAside: (name) => '收集紀錄被另一處改寫成本頁讀不懂的內容，已另存為' + name + '。',
  },
  en: {
    title: 'rulehorror: a Chinese rule-horror text adventure',
    heading: 'rulehorror',
    description: 'A rule-horror text adventure typed out letter by letter, playable by touch on a phone.',
    about: 'rulehorror: a rule-horror text adventure typed out with the sound of a typewriter. Answer with single ' +
      'keys (letters, W A S D, digits) or the buttons below. Keep this tab visible while you play: the duel runs ' +
      'on a real clock.',
    start: 'Press any key or click to start.',
    startSpoken: 'Press any key or click to start.',
    failed: 'The game could not be loaded.',
    ended: 'The game has ended: reload the page to play again.',
    keyInput: 'Keyboard: answer with a key',
    controls: 'Choices',
    go: 'Continue',
    word: 'Type:',
    ok: 'OK',
    noDelay: '0 (no delay)',
    up: 'up', left: 'left', down: 'down', right: 'right',
    keyboard: 'Keys',
    keyboardLabel: 'Open the keyboard to press any key',
    copyCode: 'Copy save code',
    copied: 'Save code copied',
    notCopied: 'Could not copy: long-press the save code to select it',
    moreTime: 'More time: ten times as long to block in the duel',
    textSize: 'Text size',
    sizes: ['Small', 'Medium', 'Large', 'Largest'],
    language: 'Language',
    languageLater: 'The new language takes effect when the page is loaded again.',
    recording: 'recording',
    download: 'Download recording',
    downloadTitle: 'Download the recording of this run',
    open: 'Replay recording…',
    openTitle: 'Replay a recording (or drop one on the page)',
    fast: 'Fast',
    loaded: (name) => 'Recording ' + name + ' loaded: press any key or click to replay it.',
    tooBig: 'This recording is too big to be one of this game\'s.',
    notHanded: 'The recording could not be handed to the page: load the page again and open it then.',
    unreadable: 'This file cannot be read.',
    keepVisible: 'The duel runs on a real clock: keep this page visible.',
    replaceRunning: (name) => 'Replaying the recording ' + name + ' ends the game being played.',
    replaceYes: 'End this game and replay',
    replaceNo: 'Keep playing',
    storageBlocked: 'The browser does not let this page use storage: this game\'s collection will not be kept.',
    storageAside: (name) => 'The collection was rewritten elsewhere in a form this page cannot read. It was set ' +
      'aside as ' + name + '.',
  },
};

// The words of a language (Simplified Chinese for any other).
export function wordsFor(lang) {
  return WORDS[lang] || WORDS['zh-CN'];
}

// The page's language: ?lang= in the address, else the remembered setting,
// else the one the game finds in the browser's languages, asked through the
// bridge once the game is loaded (game: the module or its promise; none:
// Simplified Chinese), which is then a promise of it.
export function chooseLanguage(search, remembered, browserLanguages, game) {
  const asked = new URLSearchParams(search || '').get('lang');
  if (LANGUAGES.includes(asked)) return asked;
  if (LANGUAGES.includes(remembered)) return remembered;
  return Promise.resolve(game).then((g) => (g ? languageOfBrowser(g, browserLanguages) : 'zh-CN'));
}
