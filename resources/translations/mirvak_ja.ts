<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Japanese texts of the interface. The source texts are the program's keys (context MIRVAK), in
     Traditional Chinese or English; both need an entry here. Brand letters, the product name,
     units and language names stay as they stand. Add entries for new keys at the end of the
     context. -->
<TS version="2.1" language="ja" sourcelanguage="zh_TW">
<context>
    <name>MIRVAK</name>
    <message>
        <source>無法建立資料夾「%@」。</source>
        <translation>フォルダ「%@」を作成できませんでした。</translation>
    </message>
    <message>
        <source>關於 MIRVAK.qx</source>
        <translation>MIRVAK.qx について</translation>
    </message>
    <message>
        <source>關於 %@</source>
        <translation>%@ について</translation>
    </message>
    <message>
        <source>版本 %@</source>
        <translation>バージョン %@</translation>
    </message>
    <message>
        <source>基於 Brisklet · TINVA.qx 配方資源</source>
        <translation>Brisklet · TINVA.qx のレシピリソースを基にしています</translation>
    </message>
    <message>
        <source>重新開啟時，自動返回上次瀏覽的相片。</source>
        <translation>もう一度開くと、前回表示していた写真に自動的に戻ります。</translation>
    </message>
    <message>
        <source>檔案</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>編輯</source>
        <translation>編集</translation>
    </message>
    <message>
        <source>顯示方式</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>視窗</source>
        <translation>ウィンドウ</translation>
    </message>
    <message>
        <source>輔助說明</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>設定⋯</source>
        <translation>設定…</translation>
    </message>
    <message>
        <source>結束 MIRVAK.qx</source>
        <translation>MIRVAK.qx を終了</translation>
    </message>
    <message>
        <source>開啟相片或資料夾⋯</source>
        <translation>写真またはフォルダを開く…</translation>
    </message>
    <message>
        <source>最近開啟</source>
        <translation>最近使った項目を開く</translation>
    </message>
    <message>
        <source>清除選單</source>
        <translation>メニューを消去</translation>
    </message>
    <message>
        <source>開啟相機⋯</source>
        <translation>カメラを開く…</translation>
    </message>
    <message>
        <source>新增視窗</source>
        <translation>新規ウィンドウ</translation>
    </message>
    <message>
        <source>複製視窗</source>
        <translation>ウィンドウを複製</translation>
    </message>
    <message>
        <source>關閉視窗</source>
        <translation>ウィンドウを閉じる</translation>
    </message>
    <message>
        <source>關閉全部</source>
        <translation>すべて閉じる</translation>
    </message>
    <message>
        <source>在 Finder 顯示</source>
        <translation>ファイルマネージャで表示</translation>
    </message>
    <message>
        <source>儲存副本⋯</source>
        <translation>コピーを保存…</translation>
    </message>
    <message>
        <source>複製</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>符合視窗</source>
        <translation>ウィンドウに合わせる</translation>
    </message>
    <message>
        <source>填滿視窗</source>
        <translation>ウィンドウいっぱいに表示</translation>
    </message>
    <message>
        <source>實際大小</source>
        <translation>等倍表示</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>拡大</translation>
    </message>
    <message>
        <source>縮小</source>
        <translation>縮小</translation>
    </message>
    <message>
        <source>設定縮放比例⋯</source>
        <translation>表示倍率を設定…</translation>
    </message>
    <message>
        <source>保持縮放比例</source>
        <translation>表示倍率を維持</translation>
    </message>
    <message>
        <source>切換全螢幕</source>
        <translation>フルスクリーン表示を切り替え</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>相片</source>
        <translation>写真</translation>
    </message>
    <message>
        <source>前往</source>
        <translation>移動</translation>
    </message>
    <message>
        <source>上一張</source>
        <translation>前の写真</translation>
    </message>
    <message>
        <source>向後跳轉</source>
        <translation>まとめて戻る</translation>
    </message>
    <message>
        <source>下一張</source>
        <translation>次の写真</translation>
    </message>
    <message>
        <source>向前跳轉</source>
        <translation>まとめて進む</translation>
    </message>
    <message>
        <source>第一張</source>
        <translation>最初の写真</translation>
    </message>
    <message>
        <source>最後一張</source>
        <translation>最後の写真</translation>
    </message>
    <message>
        <source>隨機相片</source>
        <translation>ランダムな写真</translation>
    </message>
    <message>
        <source>選擇相片或資料夾。</source>
        <translation>写真またはフォルダを選択してください。</translation>
    </message>
    <message>
        <source>正在重新整理資料夾⋯</source>
        <translation>フォルダを更新中…</translation>
    </message>
    <message>
        <source>資料夾內沒有可讀取的相片</source>
        <translation>フォルダに読み込める写真がありません</translation>
    </message>
    <message>
        <source>請選擇包含相片的資料夾（不包含子資料夾）。</source>
        <translation>写真が入っているフォルダを選択してください（サブフォルダは含まれません）。</translation>
    </message>
    <message>
        <source>正在載入相片⋯</source>
        <translation>写真を読み込み中…</translation>
    </message>
    <message>
        <source>無法開啟相片</source>
        <translation>写真を開けませんでした</translation>
    </message>
    <message>
        <source>讀取失敗：%@</source>
        <translation>レシピを読み込めませんでした：%@</translation>
    </message>
    <message>
        <source>此版本僅從 JPEG 讀取配方；其他格式仍可瀏覽。</source>
        <translation>このバージョンでレシピを読み込めるのは JPEG のみです。その他の形式も表示はできます。</translation>
    </message>
    <message>
        <source>相片未包含可支援的 OM SYSTEM／Olympus 配方資料，或輸出時已移除 MakerNote。</source>
        <translation>この写真には対応する OM SYSTEM／Olympus のレシピ情報が含まれていないか、書き出し時に MakerNote が削除されています。</translation>
    </message>
    <message>
        <source>配方資料不完整或格式尚未支援，無法可靠解析。</source>
        <translation>レシピ情報が不完全か未対応の形式のため、正しく解析できません。</translation>
    </message>
    <message>
        <source>此版本支援 30 MB 以內的 JPEG 配方讀取。相片仍可正常瀏覽。</source>
        <translation>このバージョンでレシピを読み込めるのは 30 MB 以下の JPEG です。写真は通常どおり表示できます。</translation>
    </message>
    <message>
        <source>白平衡資料不足，未能比較</source>
        <translation>ホワイトバランスの情報が足りないため比較できません</translation>
    </message>
    <message>
        <source>白平衡設定相同</source>
        <translation>ホワイトバランスの設定が同じです</translation>
    </message>
    <message>
        <source>白平衡設定不同</source>
        <translation>ホワイトバランスの設定が異なります</translation>
    </message>
    <message>
        <source>更新失敗，正在使用上次儲存的公開配方。</source>
        <translation>更新できませんでした。前回保存した公開レシピを使用しています。</translation>
    </message>
    <message>
        <source>未能載入公開配方，請重試。</source>
        <translation>公開レシピを読み込めませんでした。もう一度お試しください。</translation>
    </message>
    <message>
        <source>色彩 %d</source>
        <translation>カラー %d</translation>
    </message>
    <message>
        <source>高光</source>
        <translation>ハイライト</translation>
    </message>
    <message>
        <source>陰影</source>
        <translation>シャドウ</translation>
    </message>
    <message>
        <source>中間調</source>
        <translation>中間調</translation>
    </message>
    <message>
        <source>暗角</source>
        <translation>シェーディング</translation>
    </message>
    <message>
        <source>銳利度</source>
        <translation>シャープネス</translation>
    </message>
    <message>
        <source>對比度</source>
        <translation>コントラスト</translation>
    </message>
    <message>
        <source>TINVA，%@</source>
        <translation>TINVA、%@</translation>
    </message>
    <message>
        <source>正在檢查器材資料更新⋯</source>
        <translation>機材データの更新を確認中…</translation>
    </message>
    <message>
        <source>黃色</source>
        <translation>イエロー</translation>
    </message>
    <message>
        <source>橙色</source>
        <translation>オレンジ</translation>
    </message>
    <message>
        <source>橙紅色</source>
        <translation>オレンジレッド</translation>
    </message>
    <message>
        <source>紅色</source>
        <translation>レッド</translation>
    </message>
    <message>
        <source>洋紅</source>
        <translation>マゼンタ</translation>
    </message>
    <message>
        <source>紫色</source>
        <translation>パープル</translation>
    </message>
    <message>
        <source>藍色</source>
        <translation>ブルー</translation>
    </message>
    <message>
        <source>藍青色</source>
        <translation>アズール</translation>
    </message>
    <message>
        <source>青色</source>
        <translation>シアン</translation>
    </message>
    <message>
        <source>青綠色</source>
        <translation>ブルーグリーン</translation>
    </message>
    <message>
        <source>綠色</source>
        <translation>グリーン</translation>
    </message>
    <message>
        <source>黃綠色</source>
        <translation>イエローグリーン</translation>
    </message>
    <message>
        <source>關</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>弱</source>
        <translation>弱</translation>
    </message>
    <message>
        <source>中</source>
        <translation>中</translation>
    </message>
    <message>
        <source>強</source>
        <translation>強</translation>
    </message>
    <message>
        <source>無</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>標準</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>棕褐色</source>
        <translation>セピア</translation>
    </message>
    <message>
        <source>未提供</source>
        <translation>情報なし</translation>
    </message>
    <message>
        <source>白平衡</source>
        <translation>ホワイトバランス</translation>
    </message>
    <message>
        <source>白平衡模式（原始值）</source>
        <translation>ホワイトバランスモード（記録値）</translation>
    </message>
    <message>
        <source>色溫（原始值）</source>
        <translation>色温度（記録値）</translation>
    </message>
    <message>
        <source>白平衡偏移（原始值）</source>
        <translation>ホワイトバランス補正（記録値）</translation>
    </message>
    <message>
        <source>影調曲線</source>
        <translation>トーンカーブ</translation>
    </message>
    <message>
        <source>亮部 · 中間調 · 暗部</source>
        <translation>ハイライト · 中間調 · シャドウ</translation>
    </message>
    <message>
        <source>暗部</source>
        <translation>シャドウ</translation>
    </message>
    <message>
        <source>亮部</source>
        <translation>ハイライト</translation>
    </message>
    <message>
        <source>基本設定</source>
        <translation>基本設定</translation>
    </message>
    <message>
        <source>相機設定</source>
        <translation>カメラ設定</translation>
    </message>
    <message>
        <source>銳度</source>
        <translation>シャープネス</translation>
    </message>
    <message>
        <source>白平衡 · 原始資料</source>
        <translation>ホワイトバランス · 記録データ</translation>
    </message>
    <message>
        <source>色彩配置</source>
        <translation>カラー設定</translation>
    </message>
    <message>
        <source>黑白配置</source>
        <translation>モノクロ設定</translation>
    </message>
    <message>
        <source>相機原始設定</source>
        <translation>カメラに記録された設定</translation>
    </message>
    <message>
        <source>無濾鏡</source>
        <translation>フィルターなし</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>不明</translation>
    </message>
    <message>
        <source>濾鏡強度（0–3）</source>
        <translation>フィルター効果（0–3）</translation>
    </message>
    <message>
        <source>膠片顆粒</source>
        <translation>粒状フィルム効果</translation>
    </message>
    <message>
        <source>調色</source>
        <translation>調色</translation>
    </message>
    <message>
        <source>色輪</source>
        <translation>色相環</translation>
    </message>
    <message>
        <source>展開波形</source>
        <translation>波形</translation>
    </message>
    <message>
        <source>12 色區數值</source>
        <translation>12 色の設定値</translation>
    </message>
    <message>
        <source>正在讀取相機內容⋯ %d%%</source>
        <translation>カメラの内容を読み込み中… %d%%</translation>
    </message>
    <message>
        <source>%d 張相片</source>
        <translation>%d 枚の写真</translation>
    </message>
    <message>
        <source>拍攝日期</source>
        <translation>撮影日</translation>
    </message>
    <message>
        <source>數位化日期</source>
        <translation>デジタル化日</translation>
    </message>
    <message>
        <source>影像日期</source>
        <translation>画像の日付</translation>
    </message>
    <message>
        <source>修改日期</source>
        <translation>変更日</translation>
    </message>
    <message>
        <source>配方比對</source>
        <translation>レシピ照合</translation>
    </message>
    <message>
        <source>正在載入公開配方⋯</source>
        <translation>公開レシピを読み込み中…</translation>
    </message>
    <message>
        <source>公開配方尚未載入</source>
        <translation>公開レシピはまだ読み込まれていません</translation>
    </message>
    <message>
        <source>配方參數不完整，未能可靠比對。</source>
        <translation>レシピの設定値が不完全なため、正しく照合できません。</translation>
    </message>
    <message>
        <source>未找到相符配方</source>
        <translation>一致するレシピはありません</translation>
    </message>
    <message>
        <source>目前公開目錄內沒有相同設定。 </source>
        <translation>公開カタログに同じ設定のレシピはありません。</translation>
    </message>
    <message>
        <source>%@  ·  第 %d 版</source>
        <translation>%@  ·  バージョン %d</translation>
    </message>
    <message>
        <source>查看完整配方</source>
        <translation>レシピ全体を見る</translation>
    </message>
    <message>
        <source>切換相符配方</source>
        <translation>一致するレシピを切り替え</translation>
    </message>
    <message>
        <source>其他相符配方  ·  %d</source>
        <translation>その他の一致するレシピ  ·  %d</translation>
    </message>
    <message>
        <source>比對方式</source>
        <translation>照合のしくみ</translation>
    </message>
    <message>
        <source>按色彩／黑白及影調參數比對，不包含白平衡；相同設定未必代表同一配方來源。</source>
        <translation>カラー／モノクロとトーンの設定値で照合し、ホワイトバランスは含みません。設定が同じでも、元のレシピが同じとは限りません。</translation>
    </message>
    <message>
        <source>更新公開配方目錄</source>
        <translation>公開レシピカタログを更新</translation>
    </message>
    <message>
        <source>A window’s frame or zoom is not a number that the session file can hold.</source>
        <translation>ウィンドウの位置やサイズ、または表示倍率が、セッションファイルに保存できる数値ではありません。</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>アプリケーション</translation>
    </message>
    <message>
        <source>Ascending</source>
        <translation>昇順</translation>
    </message>
    <message>
        <source>Browse all supported images on this camera. Camera images are not included in saved sessions.</source>
        <translation>このカメラ内の対応する画像をすべて表示します。カメラ内の画像は保存されるセッションに含まれません。</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>カメラ</translation>
    </message>
    <message>
        <source>Camera Path</source>
        <translation>カメラ内の場所</translation>
    </message>
    <message>
        <source>Camera disconnected. Reconnect it and choose Open Camera again.</source>
        <translation>カメラとの接続が切れました。接続し直してから、もう一度「カメラを開く」を選んでください。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Connect a Camera</source>
        <translation>カメラを接続してください</translation>
    </message>
    <message>
        <source>Connect and turn on your camera, then select it above.</source>
        <translation>カメラを接続して電源を入れ、上のリストから選択してください。</translation>
    </message>
    <message>
        <source>Constrained High</source>
        <translation>ハイ（制限付き）</translation>
    </message>
    <message>
        <source>Couldn’t Save a Copy</source>
        <translation>コピーを保存できませんでした</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>変更日</translation>
    </message>
    <message>
        <source>Descending</source>
        <translation>降順</translation>
    </message>
    <message>
        <source>Dynamic Range</source>
        <translation>ダイナミックレンジ</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>ファイル名</translation>
    </message>
    <message>
        <source>High</source>
        <translation>ハイ</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>画像</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>画像</translation>
    </message>
    <message>
        <source>Jump distance</source>
        <translation>まとめて移動する枚数</translation>
    </message>
    <message>
        <source>Keep zoom and pan position when changing images. Changing this default also updates all open windows.</source>
        <translation>画像を切り替えても表示倍率と表示位置を保ちます。この設定を変更すると、開いているすべてのウィンドウに反映されます。</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>ナビゲーション</translation>
    </message>
    <message>
        <source>Navigation speed</source>
        <translation>コマ送りの間隔</translation>
    </message>
    <message>
        <source>No supported images on this camera.</source>
        <translation>このカメラには対応する画像がありません。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>Open Camera</source>
        <translation>カメラを開く</translation>
    </message>
    <message>
        <source>Opening camera…</source>
        <translation>カメラを開いています…</translation>
    </message>
    <message>
        <source>Reading camera contents…</source>
        <translation>カメラの内容を読み込み中…</translation>
    </message>
    <message>
        <source>Restart MIRVAK.qx to apply the language change.</source>
        <translation>言語の変更を反映するには MIRVAK.qx を再起動してください。</translation>
    </message>
    <message>
        <source>Save a Copy</source>
        <translation>コピーを保存</translation>
    </message>
    <message>
        <source>Saving a Copy…</source>
        <translation>コピーを保存中…</translation>
    </message>
    <message>
        <source>Select a camera</source>
        <translation>カメラを選択</translation>
    </message>
    <message>
        <source>Set Zoom Level</source>
        <translation>表示倍率を設定</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Sort by</source>
        <translation>並べ替え</translation>
    </message>
    <message>
        <source>Sort order</source>
        <translation>並び順</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>TINVA.QX</source>
        <translation>TINVA.QX</translation>
    </message>
    <message>
        <source>The camera is disconnected or its session is closed.</source>
        <translation>カメラとの接続が切れているか、セッションが終了しています。</translation>
    </message>
    <message>
        <source>The camera returned incomplete or invalid image data.</source>
        <translation>カメラから受け取った画像データが不完全か無効です。</translation>
    </message>
    <message>
        <source>The image format isn’t supported, or the file is damaged.</source>
        <translation>対応していない画像形式か、ファイルが破損しています。</translation>
    </message>
    <message>
        <source>The session couldn’t be remembered.</source>
        <translation>セッションを保存できませんでした。</translation>
    </message>
    <message>
        <source>This image is no longer available on the camera.</source>
        <translation>この画像はカメラ内にもうありません。</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>再試行</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>不明</translation>
    </message>
    <message>
        <source>Zoom level (%)</source>
        <translation>表示倍率（%）</translation>
    </message>
    <message>
        <source>Zoom step</source>
        <translation>拡大・縮小の刻み</translation>
    </message>
    <message>
        <source>Preload adjacent images</source>
        <translation>前後の画像を先読みする</translation>
    </message>
    <message>
        <source>Sticky zoom</source>
        <translation>表示倍率を保つ</translation>
    </message>
    <message>
        <source>Quit when last window is closed</source>
        <translation>最後のウィンドウを閉じたら終了する</translation>
    </message>
    <message>
        <source>Hide window title bar</source>
        <translation>ウィンドウのタイトルバーを隠す</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>システムの設定</translation>
    </message>
    <message>
        <source>請在系統設定的「隱私權與安全性」中允許 MIRVAK.qx 使用定位服務。</source>
        <translation>システム設定の「プライバシーとセキュリティ」で MIRVAK.qx に位置情報サービスの使用を許可してください。</translation>
    </message>
    <message>
        <source>無法取得目前位置，請檢查定位服務後重試。</source>
        <translation>現在地を取得できません。位置情報サービスを確認してから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>設定拍攝位置</source>
        <translation>撮影場所を設定</translation>
    </message>
    <message>
        <source>拖動地圖，將十字標記移至拍攝地點。</source>
        <translation>地図をドラッグして、十字マークを撮影場所に合わせてください。</translation>
    </message>
    <message>
        <source>從照片讀取</source>
        <translation>写真から読み込む</translation>
    </message>
    <message>
        <source>目前位置</source>
        <translation>現在地</translation>
    </message>
    <message>
        <source>GPS 座標將寫入原始 JPEG。部分相片程式可按座標顯示地名；不會寫入地名文字。</source>
        <translation>GPS 座標は元の JPEG に書き込まれます。座標から地名を表示できる写真アプリもあります。地名の文字は書き込まれません。</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>寫入位置</source>
        <translation>位置を書き込む</translation>
    </message>
    <message>
        <source>緯度 %.6f　經度 %.6f</source>
        <translation>緯度 %.6f　経度 %.6f</translation>
    </message>
    <message>
        <source>請拖動地圖選擇位置</source>
        <translation>地図をドラッグして位置を選んでください</translation>
    </message>
    <message>
        <source>無法讀取所選照片，請檢查網絡連線後重試。</source>
        <translation>選択した写真を読み込めません。ネットワーク接続を確認してから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>無法讀取所選照片，請重試。</source>
        <translation>選択した写真を読み込めません。もう一度お試しください。</translation>
    </message>
    <message>
        <source>所選照片沒有可讀取的 GPS 資料。請選擇其他照片，並確認選取時允許分享位置。</source>
        <translation>選択した写真には読み取れる GPS 情報がありません。別の写真を選び、選択時に位置情報の共有を許可しているか確認してください。</translation>
    </message>
    <message>
        <source>無法取得目前位置</source>
        <translation>現在地を取得できません</translation>
    </message>
    <message>
        <source>無法讀取照片位置</source>
        <translation>写真の位置情報を読み込めません</translation>
    </message>
    <message>
        <source>無法儲存位置</source>
        <translation>位置を保存できません</translation>
    </message>
    <message>
        <source>確定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>曝光設定</source>
        <translation>露出設定</translation>
    </message>
    <message>
        <source>光圈</source>
        <translation>絞り</translation>
    </message>
    <message>
        <source>快門</source>
        <translation>シャッター</translation>
    </message>
    <message>
        <source>焦距</source>
        <translation>焦点距離</translation>
    </message>
    <message>
        <source>相片資訊</source>
        <translation>写真の情報</translation>
    </message>
    <message>
        <source>拍攝時間</source>
        <translation>撮影日時</translation>
    </message>
    <message>
        <source>像素尺寸</source>
        <translation>画像サイズ</translation>
    </message>
    <message>
        <source>曝光補償</source>
        <translation>露出補正</translation>
    </message>
    <message>
        <source>相片未提供其他 EXIF 資料。 </source>
        <translation>この写真にはほかの EXIF 情報がありません。 </translation>
    </message>
    <message>
        <source>拍攝器材</source>
        <translation>撮影機材</translation>
    </message>
    <message>
        <source>色彩配方</source>
        <translation>カラーレシピ</translation>
    </message>
    <message>
        <source>正在讀取相片⋯</source>
        <translation>写真を読み込み中…</translation>
    </message>
    <message>
        <source>開啟 OM SYSTEM／Olympus 原始 JPEG，即可查看色彩與影調設定。</source>
        <translation>OM SYSTEM／Olympus の撮って出し JPEG を開くと、カラー設定と階調設定を確認できます。</translation>
    </message>
    <message>
        <source>此版本支援本機相片配方讀取。</source>
        <translation>このバージョンはローカルの写真からのレシピ読み込みに対応しています。</translation>
    </message>
    <message>
        <source>正在讀取配方⋯</source>
        <translation>レシピを読み込み中…</translation>
    </message>
    <message>
        <source>無法讀取配方資料</source>
        <translation>レシピ情報を読み込めません</translation>
    </message>
    <message>
        <source>相片未提供拍攝器材資料。</source>
        <translation>この写真には撮影機材の情報がありません。</translation>
    </message>
    <message>
        <source>曲線為數值示意，並非相機實際輸出。</source>
        <translation>カーブは数値のイメージで、カメラの実際の出力ではありません。</translation>
    </message>
    <message>
        <source>相機</source>
        <translation>カメラ</translation>
    </message>
    <message>
        <source>鏡頭</source>
        <translation>レンズ</translation>
    </message>
    <message>
        <source>相片未提供</source>
        <translation>写真に記録なし</translation>
    </message>
    <message>
        <source>器材資料</source>
        <translation>機材情報</translation>
    </message>
    <message>
        <source>拍攝位置</source>
        <translation>撮影場所</translation>
    </message>
    <message>
        <source>新增位置</source>
        <translation>位置を追加</translation>
    </message>
    <message>
        <source>相片未提供 GPS 位置。</source>
        <translation>この写真には GPS 位置情報がありません。</translation>
    </message>
    <message>
        <source>目前僅支援為本機 JPEG 新增位置。 </source>
        <translation>位置の追加は現在ローカルの JPEG のみに対応しています。 </translation>
    </message>
    <message>
        <source>拍攝位置地圖</source>
        <translation>撮影場所の地図</translation>
    </message>
    <message>
        <source>在地圖中查看</source>
        <translation>地図で見る</translation>
    </message>
    <message>
        <source>請選擇可寫入的本機 JPEG 檔案。</source>
        <translation>書き込み可能なローカルの JPEG ファイルを選んでください。</translation>
    </message>
    <message>
        <source>無法寫入位置資料。</source>
        <translation>位置情報を書き込めません。</translation>
    </message>
    <message>
        <source>位置或配方資料驗證失敗，原始檔案未更改。</source>
        <translation>位置またはレシピ情報の検証に失敗しました。元のファイルは変更されていません。</translation>
    </message>
    <message>
        <source>相片在儲存期間已被更改，請重新開啟後再試。</source>
        <translation>保存中に写真が変更されました。開き直してから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>%lld / %lld</source>
        <translation>%lld / %lld</translation>
    </message>
    <message>
        <source>MIRVAK.qx</source>
        <translation>MIRVAK.qx</translation>
    </message>
    <message>
        <source>OM SYSTEM / Olympus · JPEG 配方讀取</source>
        <translation>OM SYSTEM / Olympus · JPEG レシピ読み込み</translation>
    </message>
    <message>
        <source>RAW</source>
        <translation>RAW</translation>
    </message>
    <message>
        <source>上一張（←）</source>
        <translation>前の写真（←）</translation>
    </message>
    <message>
        <source>下一張（→）</source>
        <translation>次の写真（→）</translation>
    </message>
    <message>
        <source>在檔案管理員中顯示</source>
        <translation>ファイルマネージャで表示</translation>
    </message>
    <message>
        <source>在檔案管理員中顯示相片</source>
        <translation>写真をファイルマネージャで表示</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>或將資料夾拖到這裡  ·  Ctrl+O</source>
        <translation>またはフォルダをここにドラッグ  ·  Ctrl+O</translation>
    </message>
    <message>
        <source>排序</source>
        <translation>並べ替え</translation>
    </message>
    <message>
        <source>排序依據</source>
        <translation>並べ替えの基準</translation>
    </message>
    <message>
        <source>排序依據與方向</source>
        <translation>並べ替えの基準と順序</translation>
    </message>
    <message>
        <source>排序方向</source>
        <translation>並べ替えの順序</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>形式</translation>
    </message>
    <message>
        <source>正在載入縮圖</source>
        <translation>サムネイルを読み込み中</translation>
    </message>
    <message>
        <source>無法產生縮圖，請點擊開啟原圖。</source>
        <translation>サムネイルを作成できません。クリックして元の画像を開いてください。</translation>
    </message>
    <message>
        <source>相片與配方</source>
        <translation>写真とレシピ</translation>
    </message>
    <message>
        <source>看見照片，也看見當時的配方。</source>
        <translation>写真と一緒に、そのときのレシピも。</translation>
    </message>
    <message>
        <source>縮圖：%@</source>
        <translation>サムネイル：%@</translation>
    </message>
    <message>
        <source>調整資料欄寬度</source>
        <translation>情報パネルの幅を調整</translation>
    </message>
    <message>
        <source>開啟</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>開啟 %@</source>
        <translation>%@ を開く</translation>
    </message>
    <message>
        <source>開啟相片或資料夾</source>
        <translation>写真またはフォルダを開く</translation>
    </message>
    <message>
        <source>開啟相片或資料夾（Ctrl+O）</source>
        <translation>写真またはフォルダを開く（Ctrl+O）</translation>
    </message>
    <message>
        <source>隱藏配方資料</source>
        <translation>レシピ情報を隠す</translation>
    </message>
    <message>
        <source>顯示 RAW</source>
        <translation>RAW を表示</translation>
    </message>
    <message>
        <source>顯示或隱藏 RAW 相片</source>
        <translation>RAW 写真の表示／非表示</translation>
    </message>
    <message>
        <source>顯示配方資料</source>
        <translation>レシピ情報を表示</translation>
    </message>
    <message>
        <source>網格</source>
        <translation>グリッド</translation>
    </message>
    <message>
        <source>列表</source>
        <translation>リスト</translation>
    </message>
    <message>
        <source>圖庫</source>
        <translation>ギャラリー</translation>
    </message>
    <message>
        <source>檔案名稱</source>
        <translation>ファイル名</translation>
    </message>
    <message>
        <source>升序</source>
        <translation>昇順</translation>
    </message>
    <message>
        <source>降序</source>
        <translation>降順</translation>
    </message>
    <message>
        <source>給日常，
多一點色彩。</source>
        <translation>毎日に、
もう少しの彩りを。</translation>
    </message>
</context>
</TS>
